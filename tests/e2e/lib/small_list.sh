# The list of four entries that the testing scripts answer, and reading its
# questions off the screen. Needs lib/terminal.sh (screen_text).

# Writes small.rus into the folder $1: house/дом, cat/кот, table/стол,
# sugar/сахар in the trainer's letter codes (look-alike letters as Latin
# letters, the others 127-173).
write_small_list() {
  printf 'house,\x86o\x94,cat,\x91o\x98,table,c\x98o\x93,sugar,caxap,' >"$1/small.rus"
}

# The English for the Russian prompt as the terminal shows it (look-alike
# letters appear as the Latin letters they are stored as); "?" for another.
english_for() {
  case "$1" in
    "дoм") echo house ;;
    "кoт") echo cat ;;
    "cтoл") echo table ;;
    "caxap") echo sugar ;;
    *) echo "?" ;;
  esac
}

# The prompt inside the double box on row 7 of the question screen: the
# third field between the frame's and the box's vertical bars.
question_prompt() {
  screen_text | sed -n 7p | awk -F'║' '{ gsub(/^ +| +$/, "", $3); print $3 }'
}

# From the title screen to the first question of a lenient visit that asks
# the list $1 from Russian to English with typed answers.
begin_typed_test() {
  tm send-keys -t zel Enter
  expect_screen "<1> test yourself?"
  tm send-keys -t zel 1
  expect_screen "<1> multiple answers and ignore punctuation,"
  tm send-keys -t zel 1
  expect_screen "Choose the file to be tested." "Enter file name or number:"
  tm send-keys -t zel -l "$1"
  tm send-keys -t zel Enter
  expect_screen "<2>  to type in the answers?"
  tm send-keys -t zel 2
  expect_screen "<1> translate from Russian to English?"
  tm send-keys -t zel 1
}
