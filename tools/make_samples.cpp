// make_samples: writes the sample word lists that ship with the programs,
// and the small version-1.1 file Russ1.dat for trying the converter, into
// the folder given as its one argument (the repository's data/ folder):
//
//   make_samples data
//
// The lists are kept here as UTF-8 text and turned into the letter code one
// Cyrillic letter at a time, then written with the trainer's own entry
// writer, so they are exactly what the trainer would have written had the
// user typed them. An expression that the trainer could not have made (over
// 32 characters, a comma, a leading double quote, a character outside the
// letter code) stops the tool with a message and status 1.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "letters/letter_codes.h"
#include "wordfile/entry_writer.h"

namespace {

// Both pointers refer to string literals, so they stay valid for the whole run and nothing has to
// free them. A pair is not checked where it is declared; the checks run when it is about to be
// written.
struct Pair {
  const char* english;
  const char* russian;  // UTF-8
};

// One list becomes one file, its entries in the order of the pairs. WriteList accepts 20 to 200
// pairs.
struct SampleList {
  // WriteList appends the extension, so a name given with it would end in ".rus.rus".
  const char* name;  // without ".rus", at most 8 characters
  std::vector<Pair> pairs;
};

// A new list needs only an element here, since main walks the whole vector. Alternatives within an
// English field are parted by semicolons, because Check refuses commas.
const std::vector<SampleList> kLists = {
    {"greeting",
     {
         {"hi; hello", "привет"},
         {"hello; how do you do", "здравствуйте"},
         {"good morning", "доброе утро"},
         {"good afternoon; good day", "добрый день"},
         {"good evening", "добрый вечер"},
         {"good night", "спокойной ночи"},
         {"goodbye", "до свидания"},
         {"bye; see you", "пока"},
         {"see you tomorrow", "до завтра"},
         {"see you soon", "до скорого"},
         {"thank you; thanks", "спасибо"},
         {"thank you very much", "большое спасибо"},
         {"please; you are welcome", "пожалуйста"},
         {"excuse me", "извините"},
         {"forgive me; sorry", "простите"},
         {"yes", "да"},
         {"no", "нет"},
         {"how are you", "как дела"},
         {"fine; good; well", "хорошо"},
         {"not bad", "неплохо"},
         {"very well", "очень хорошо"},
         {"what is your name", "как вас зовут"},
         {"my name is", "меня зовут"},
         {"nice to meet you", "очень приятно"},
         {"welcome", "добро пожаловать"},
         {"congratulations", "поздравляю"},
         {"happy birthday", "с днём рождения"},
         {"happy new year", "с Новым годом"},
         {"good luck", "удачи"},
         {"all the best", "всего хорошего"},
     }},
    {"family",
     {
         {"family", "семья"},
         {"mother", "мать"},
         {"mum; mom; mummy", "мама"},
         {"father", "отец"},
         {"dad; daddy", "папа"},
         {"parents", "родители"},
         {"son", "сын"},
         {"daughter", "дочь"},
         {"children; kids", "дети"},
         {"child; baby", "ребёнок"},
         {"brother", "брат"},
         {"sister", "сестра"},
         {"grandfather; grandpa", "дедушка"},
         {"grandmother; grandma", "бабушка"},
         {"grandparents", "бабушка и дедушка"},
         {"grandson", "внук"},
         {"granddaughter", "внучка"},
         {"uncle", "дядя"},
         {"aunt", "тётя"},
         {"husband", "муж"},
         {"wife", "жена"},
         {"male cousin", "двоюродный брат"},
         {"female cousin", "двоюродная сестра"},
         {"nephew", "племянник"},
         {"niece", "племянница"},
         {"relatives; relations", "родственники"},
         {"wedding", "свадьба"},
         {"he is married", "он женат"},
         {"she is married", "она замужем"},
         {"twins", "близнецы"},
         {"friend", "друг"},
         {"girlfriend", "подруга"},
     }},
    {"food",
     {
         {"bread", "хлеб"},
         {"butter; oil", "масло"},
         {"cheese", "сыр"},
         {"milk", "молоко"},
         {"egg", "яйцо"},
         {"meat", "мясо"},
         {"fish", "рыба"},
         {"chicken", "курица"},
         {"sausage", "колбаса"},
         {"soup", "суп"},
         {"cabbage soup", "щи"},
         {"beetroot soup; borscht", "борщ"},
         {"potatoes", "картофель"},
         {"cabbage", "капуста"},
         {"carrot; carrots", "морковь"},
         {"onion; onions", "лук"},
         {"tomato", "помидор"},
         {"cucumber", "огурец"},
         {"apple", "яблоко"},
         {"pear", "груша"},
         {"cherry", "вишня"},
         {"salt", "соль"},
         {"sugar", "сахар"},
         {"pepper", "перец"},
         {"rice", "рис"},
         {"porridge", "каша"},
         {"pancakes", "блины"},
         {"dumplings", "пельмени"},
         {"water", "вода"},
         {"tea", "чай"},
         {"coffee", "кофе"},
         {"juice", "сок"},
         {"beer", "пиво"},
         {"wine", "вино"},
         {"breakfast", "завтрак"},
         {"lunch; dinner", "обед"},
         {"supper; evening meal", "ужин"},
         {"it is tasty; delicious", "вкусно"},
         {"I am hungry", "я хочу есть"},
         {"enjoy your meal", "приятного аппетита"},
         {"the bill please", "счёт пожалуйста"},
     }},
    {"numbers",
     {
         {"zero; nought; 0", "ноль"},
         {"one; 1", "один"},
         {"two; 2", "два"},
         {"three; 3", "три"},
         {"four; 4", "четыре"},
         {"five; 5", "пять"},
         {"six; 6", "шесть"},
         {"seven; 7", "семь"},
         {"eight; 8", "восемь"},
         {"nine; 9", "девять"},
         {"ten; 10", "десять"},
         {"eleven; 11", "одиннадцать"},
         {"twelve; 12", "двенадцать"},
         {"thirteen; 13", "тринадцать"},
         {"fourteen; 14", "четырнадцать"},
         {"fifteen; 15", "пятнадцать"},
         {"sixteen; 16", "шестнадцать"},
         {"seventeen; 17", "семнадцать"},
         {"eighteen; 18", "восемнадцать"},
         {"nineteen; 19", "девятнадцать"},
         {"twenty; 20", "двадцать"},
         {"thirty; 30", "тридцать"},
         {"forty; 40", "сорок"},
         {"fifty; 50", "пятьдесят"},
         {"sixty; 60", "шестьдесят"},
         {"seventy; 70", "семьдесят"},
         {"eighty; 80", "восемьдесят"},
         {"ninety; 90", "девяносто"},
         {"a hundred; one hundred; 100", "сто"},
         {"two hundred; 200", "двести"},
         {"five hundred; 500", "пятьсот"},
         {"a thousand; one thousand; 1000", "тысяча"},
         {"first", "первый"},
         {"second", "второй"},
         {"third", "третий"},
         {"half", "половина"},
     }},
    {"verbs",
     {
         {"to be", "быть"},
         {"to do; to make", "делать"},
         {"to speak; to talk; to say", "говорить"},
         {"to know", "знать"},
         {"to go; to walk", "идти"},
         {"to ride; to drive", "ехать"},
         {"to see", "видеть"},
         {"to hear", "слышать"},
         {"to want", "хотеть"},
         {"to love; to like", "любить"},
         {"to live", "жить"},
         {"to work", "работать"},
         {"to read", "читать"},
         {"to write", "писать"},
         {"to eat", "есть"},
         {"to drink", "пить"},
         {"to sleep", "спать"},
         {"to give", "давать"},
         {"to take", "брать"},
         {"to think", "думать"},
         {"to understand", "понимать"},
         {"to ask", "спрашивать"},
         {"to answer", "отвечать"},
         {"to open", "открывать"},
         {"to close; to shut", "закрывать"},
         {"to buy", "покупать"},
         {"to sell", "продавать"},
         {"to begin; to start", "начинать"},
         {"to wait", "ждать"},
         {"to help", "помогать"},
         {"to learn; to teach", "учить"},
         {"to remember", "помнить"},
         {"to forget", "забывать"},
         {"to sing", "петь"},
         {"to play", "играть"},
         {"to look; to watch", "смотреть"},
         {"to listen", "слушать"},
         {"to sit", "сидеть"},
         {"to stand", "стоять"},
         {"to run", "бежать"},
         {"to be able; can", "мочь"},
         {"to phone; to call", "звонить"},
         {"to travel", "путешествовать"},
     }},
    {"colours",
     {
         {"colour; color", "цвет"},
         {"red", "красный"},
         {"blue; dark blue", "синий"},
         {"light blue; sky blue", "голубой"},
         {"green", "зелёный"},
         {"yellow", "жёлтый"},
         {"black", "чёрный"},
         {"white", "белый"},
         {"grey; gray", "серый"},
         {"brown", "коричневый"},
         {"orange", "оранжевый"},
         {"pink", "розовый"},
         {"purple; violet", "фиолетовый"},
         {"beige", "бежевый"},
         {"scarlet", "алый"},
         {"gold; golden", "золотой"},
         {"silver", "серебряный"},
         {"dark", "тёмный"},
         {"light; bright", "светлый"},
         {"multicoloured", "разноцветный"},
         {"what colour", "какого цвета"},
         {"a white house", "белый дом"},
         {"a green tree", "зелёное дерево"},
         {"the blue sea", "синее море"},
         {"a black cat", "чёрная кошка"},
     }},
};

// The version-1.1 sample, as that version wrote its files: each pair on a
// line of its own, both fields in double quotes, small я as 174.
const std::vector<Pair> kOldFile = {
    {"I", "я"},
    {"apple", "яблоко"},
    {"language; tongue", "язык"},
    {"egg", "яйцо"},
    {"berry", "ягода"},
    {"January", "январь"},
    {"bright", "яркий"},
    {"it is clear", "ясно"},
    {"my name is", "меня зовут"},
    {"friendship", "дружба"},
    {"good", "хороший"},
    {"Russia", "Россия"},
};

// One above the glyph codes, which run from 127 to 173. Only WriteOldFile puts this value in a
// file.
constexpr unsigned char kOldSmallYa = 174;
// The code that WriteOldFile looks for in converted text and replaces with kOldSmallYa.
constexpr unsigned char kSmallYa = 127;
// Counted in letter codes, one byte to a character, and not in UTF-8 bytes.
constexpr size_t kMaxExpression = 32;

// Since this never returns, callers carry on after a failed test as if it had passed, without an
// else or an error result. It leaves through std::exit, which does not unwind the stack, and
// entries already handed to a list file are not taken back.
[[noreturn]] void Stop(const std::string& message) {
  std::fprintf(stderr, "make_samples: %s\n", message.c_str());
  std::exit(1);
}

// The signs that Russian text may hold beside its letters.
bool IsRussianSign(char32_t c) {
  // These characters keep their ASCII value as their code. The semicolon is among them, to part
  // alternatives; the comma and the Latin letters are not, so LetterCodes stops on them unless
  // CodeForCyrillic knows them.
  return c == U' ' || (c >= U'0' && c <= U'9') ||
         std::u32string_view(U"!\"$%'()+-./:;=?_").find(c) != std::u32string_view::npos;
}

// Decodes the UTF-8 character that starts at i and moves i past it. The caller must make sure that
// i is inside the text and stands on the first byte of a character.
char32_t NextCharacter(std::string_view text, size_t& i) {
  // Where char is signed, a byte such as 0xD1 would be negative and pass for ASCII in the next
  // test, hence the cast.
  const auto byte = static_cast<unsigned char>(text[i++]);
  if (byte < 0x80) return byte;
  // The first byte tells how many bytes follow: three from 0xF0 up, two from 0xE0 up, otherwise
  // one.
  int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  // The mask keeps only the value bits of the first byte: 0x1F with one byte to follow, 0x0F with
  // two, 0x07 with three.
  char32_t c = byte & (0x3F >> extra);
  // Each following byte adds six bits. For "я", the bytes D1 8F, the first gives 0x11; shifted by
  // six that is 0x440, and the 0x0F of the second makes 0x44F. The size test keeps a character cut
  // short at the end from being read beyond the text.
  while (extra-- > 0 && i < text.size())
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

// Gives exactly one byte for each character, so the size of the result is the number of
// characters. The length limit in Check depends on this.
std::string LetterCodes(std::string_view utf8) {
  std::string codes;
  // The loop has no step of its own because NextCharacter moves i, by one to four bytes.
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCharacter(utf8, i);
    if (const auto code = zel::CodeForCyrillic(c)) {
      codes.push_back(static_cast<char>(*code));
    } else if (IsRussianSign(c)) {
      // The cast loses nothing, as the signs that IsRussianSign accepts are all below 128.
      codes.push_back(static_cast<char>(c));
    } else {
      // The message quotes the UTF-8 text, since the letter codes would not be readable on a
      // terminal.
      Stop("no letter code for a character of \"" + std::string(utf8) + "\"");
    }
  }
  return codes;
}

// Takes the text in the form to be written and, for messages only, the form a reader knows. For
// Russian these are the letter codes and the UTF-8 text; for English they are the same.
void Check(std::string_view expression, std::string_view shown) {
  const std::string what = "\"" + std::string(shown) + "\"";
  // This test has to come first: front() and back() below are undefined on an empty view, and Stop
  // does not return to them.
  if (expression.empty() || expression.size() > kMaxExpression) {
    Stop(what + " is empty or longer than 32 characters");
  }
  if (expression.find(',') != std::string_view::npos) Stop(what + " holds a comma");
  // Only the first character matters here; a double quote further on is accepted.
  if (expression.front() == '"') Stop(what + " begins with a double quote");
  // Blanks between words are fine, as in "good morning"; only those at either end are refused.
  if (expression.front() == ' ' || expression.back() == ' ') Stop(what + " has outer blanks");
}

void CheckEnglish(std::string_view english) {
  for (char c : english) {
    // The range runs from the blank to the tilde. It shuts out 127 and above, where the glyph
    // codes begin, and with them every byte of a non-ASCII UTF-8 character, such as a curly quote
    // pasted into a list.
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
      Stop("\"" + std::string(english) + "\" is not plain ASCII");
    }
  }
  Check(english, english);
}

void WriteList(zel::Files& files, const SampleList& list) {
  // Tested before the file is opened, so a list of the wrong size does not touch its file.
  if (list.pairs.size() < 20 || list.pairs.size() > 200) Stop(std::string(list.name) + ": size");
  const zel::FileId file = files.OpenForWriting(std::string(list.name) + ".rus");
  for (const Pair& pair : list.pairs) {
    // Conversion must come before Check, which counts codes. "двоюродная сестра" is 17 codes but
    // 33 bytes of UTF-8, so checking the unconverted text would refuse it.
    const std::string russian = LetterCodes(pair.russian);
    CheckEnglish(pair.english);
    Check(russian, pair.russian);
    // Each pair is checked just before it is written, so a bad pair stops the run after the
    // earlier pairs of its list have gone to the writer.
    zel::WriteEntry(files, file, pair.english, russian);
  }
  files.Close(file);
}

// Gathers the whole file in memory before opening it, so a bad pair stops the tool before
// Russ1.dat is touched. The size rule of WriteList does not apply here: this sample has 12 pairs,
// below its minimum of 20.
void WriteOldFile(zel::Files& files) {
  std::string bytes;
  for (const Pair& pair : kOldFile) {
    std::string russian = LetterCodes(pair.russian);
    CheckEnglish(pair.english);
    Check(russian, pair.russian);
    // Goes through the codes by reference and changes them in place, one byte for one byte, so the
    // length that Check passed still holds. In "яблоко" only the first byte changes, from 127 to
    // 174.
    for (char& c : russian) {
      if (static_cast<unsigned char>(c) == kSmallYa) c = static_cast<char>(kOldSmallYa);
    }
    // Every line ends in CR LF, the last one too. The first pair gives nine bytes: three for the
    // quoted "I", the comma, three for the quoted letter and two for the line end.
    bytes += "\"" + std::string(pair.english) + "\",\"" + russian + "\"\r\n";
  }
  const zel::FileId file = files.OpenForWriting("Russ1.dat");
  files.Write(file, bytes);
  files.Close(file);
}

}  // namespace

// The exit status is 2 for a wrong number of arguments, 1 when Stop ends the run and 0 when every
// file has been written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples FOLDER\n");
    return 2;
  }
  zel::Files files(argv[1]);
  // Set before the first file is opened, so that a failure reported while writing ends the tool
  // with a message naming the folder. The handler does not return, which is why WriteList and
  // WriteOldFile test no results of their own.
  files.SetFailureHandler([&](int code) {
    Stop(std::string("cannot write in ") + argv[1] + " (code " + std::to_string(code) + ")");
  });
  // Lists are written one after another, each closed before the next is opened. A stop in one
  // leaves the files of the lists before it in the folder.
  for (const SampleList& list : kLists) WriteList(files, list);
  WriteOldFile(files);
  return 0;
}
