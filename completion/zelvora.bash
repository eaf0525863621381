# bash completion for the Zelvora programs: zelvora2, zelstart, zelconv and
# zellist. The options are read from each program's own --help, so they are
# always those of the installed version.

# The word lists of folder $1, by the names the trainer takes (without
# ".rus", matched without regard to case as the trainer does).
_zelvora_list_names()
{
    local folder=$1 file
    local -a names=()
    shopt -s nullglob nocaseglob
    for file in "$folder"/*.rus; do
        [[ -f $file ]] && names+=("${file##*/}")
    done
    shopt -u nullglob nocaseglob
    names=("${names[@]%.*}")
    COMPREPLY=($(compgen -W '"${names[@]}"' -- "$cur"))
}

# Whether word $1 is long option $2 or a beginning of it that names no
# other option of the trainer (its three letters are enough for these).
_zelvora_is_option()
{
    [[ ${#1} -ge 3 && $2 == "$1"* ]]
}

_zelvora_program()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --*=* | --new)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    # List names are operands only after --review or --progress, and they
    # name lists of the folder the program works in: the user's Zelvora
    # folder with --user-folder, else the current one.
    "$1" --help 2>/dev/null | head -n 1 | grep -q 'NAME' || return
    local i word lists=0 folder=.
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        [[ $word == -- ]] && break
        if _zelvora_is_option "$word" --review || _zelvora_is_option "$word" --progress; then
            lists=1
        elif _zelvora_is_option "$word" --user-folder; then
            if [[ ${XDG_DATA_HOME-} == /* ]]; then
                folder=$XDG_DATA_HOME/zelvora
            else
                folder=$HOME/.local/share/zelvora
            fi
        fi
    done
    ((lists)) && _zelvora_list_names "$folder"
} &&
    complete -F _zelvora_program zelvora2 zelstart zelconv

_zellist()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --separator)
            COMPREPLY=($(compgen -W 'tab comma semicolon' -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == --separator=* ]]; then
        cur=${cur#*=}
        COMPREPLY=($(compgen -W 'tab comma semicolon' -- "$cur"))
        return
    fi
    $split && return

    # The command is the first word that is not an option.
    local i command=
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --separator) ((i++)) ;;
            -*) ;;
            *)
                command=${words[i]}
                break
                ;;
        esac
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    if [[ -z $command ]]; then
        local commands
        commands=$("$1" --help 2>/dev/null |
            sed -n 's/^\(Usage:\)\{0,1\} *zellist \([a-z][a-z-]*\).*/\2/p' | sort -u)
        COMPREPLY=($(compgen -W '$commands' -- "$cur"))
        return
    fi
    case $command in
        show) _filedir '@(rus|RUS)' ;;
        *) _filedir ;;
    esac
} &&
    complete -F _zellist zellist
