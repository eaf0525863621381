# bash completion for the Zelvora programs: zelvora2, zelstart, zelconv and
# zellist. The options are read from each program's own --help, so they are
# always those of the installed version.

# The word lists of the current folder, by the names the trainer takes
# (without ".rus", matched without regard to case as the trainer does).
_zelvora_list_names()
{
    local file
    local -a names=()
    shopt -s nullglob nocaseglob
    for file in *.rus; do
        [[ -f $file ]] && names+=("${file%.*}")
    done
    shopt -u nullglob nocaseglob
    COMPREPLY=($(compgen -W '"${names[@]}"' -- "$cur"))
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
    # Operands are the names of word lists where the program takes any.
    if "$1" --help 2>/dev/null | head -n 1 | grep -q 'NAME'; then
        _zelvora_list_names
    fi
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
