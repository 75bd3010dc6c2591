#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes what must follow k7pll's subcommands and options from its own --help,
# so that a new subcommand or option reaches them without an edit here:
#   from-help.sh completion K7PLL OUT   bash completion for k7pll
#   from-help.sh man K7PLL OUT          help2man include: one section per subcommand
set -euo pipefail

mode=$1
k7pll=$2
out=$3

subcommands=$("$k7pll" --help | awk '/^Subcommands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
[ -n "$subcommands" ] || { echo "from-help.sh: no subcommands in $k7pll --help" >&2; exit 1; }

# One subcommand's help (the tool's own without an argument) as records of
# fields separated by the unit separator (\037):
#   DESC text | USAGE text | POS name rest text | OPT names rest text | FOOT text
# where names is the comma-separated option names and rest the value type
# (TEXT, INT, TEXT:{a,b}=default, with REQUIRED), empty for a flag.
records() {
    "$k7pll" "$@" --help | awk '
        function emit(kind, left, text,   names, rest) {
            names = left; rest = ""
            if (index(left, " ")) {
                names = substr(left, 1, index(left, " ") - 1)
                rest = substr(left, index(left, " ") + 1)
            }
            printf "%s\037%s\037%s\037%s\n", kind, names, rest, text
        }
        NR == 1 { print "DESC\037" $0; next }
        /^Usage:/ { print "USAGE\037" substr($0, 8); next }
        /^Positionals:$/ { section = "POS"; next }
        /^Options:$/ { section = "OPT"; next }
        /^Subcommands:$/ { section = ""; footer = 0; exit }
        /^$/ { if (section == "OPT") footer = 1; section = ""; next }
        section != "" {
            line = $0
            if (pending != "") {
                sub(/^ +/, "", line); emit(section, pending, line); pending = ""; next
            }
            sub(/^ +/, "", line)
            if (match(line, /  +/)) emit(section, substr(line, 1, RSTART - 1), substr(line, RSTART + RLENGTH))
            else pending = line
            next
        }
        footer { print "FOOT\037" $0 }'
}

# Roff: a backslash is \e, a dash in a name \-, and a line may not start
# with a control character.
roff() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
dashes() { sed -e 's/-/\\-/g'; }

write_man() {
    echo "[SUBCOMMANDS]"
    echo "Each subcommand takes the options listed under it, and \\fB\\-\\-help\\fR."
    local sub kind a b c
    for sub in $subcommands; do
        echo ".SS \"k7pll $sub\""
        while IFS=$'\037' read -r kind a b c; do
            case $kind in
            DESC) printf '%s\n' "$a" | roff ;;
            USAGE) echo ".PP"; printf 'Usage: \\fB%s\\fR\n' "$(printf '%s' "$a" | roff | dashes)" ;;
            POS | OPT)
                [ "$a" = "-h,--help" ] && continue
                echo ".TP"
                printf '\\fB%s\\fR' "$(printf '%s' "${a//,/, }" | dashes)"
                [ -n "$b" ] && printf ' \\fI%s\\fR' "$(printf '%s' "$b" | roff)"
                echo
                printf '%s\n' "$c" | roff
                ;;
            FOOT) echo ".PP"; printf '%s\n' "$a" | roff ;;
            esac
        done < <(records "$sub")
    done
}

# The values an option takes, when it names them: {a,b} in its type, or,
# for --family, the family names its help lists.
values_of() {
    local names=$1 rest=$2 text=$3
    if [[ $rest =~ \{([^}]*)\} ]]; then
        echo "${BASH_REMATCH[1]//,/ }"
    elif [ "$names" = "--family" ]; then
        grep -oE 'K7[A-Z0-9]+' <<<"$text" | sort -u | tr '\n' ' '
    fi
}

write_completion() {
    cat <<'EOF'
# bash completion for k7pll
# Generated from k7pll's --help by packaging/from-help.sh.

_k7pll() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local sub= word i
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
EOF
    echo "        $(tr '\n' '|' <<<"$subcommands" | sed 's/|$//'))"
    cat <<'EOF'
            sub=$word
            break
            ;;
        esac
    done
    local words=
    case $sub in
    "")
EOF
    local kind a b c top=""
    while IFS=$'\037' read -r kind a b c; do
        if [ "$kind" = OPT ]; then top+="${a//,/ } "; fi
    done < <(records)
    echo "        words=\"$top$(tr '\n' ' ' <<<"$subcommands" | sed 's/ $//')\""
    echo "        ;;"
    local sub name options values
    for sub in $subcommands; do
        echo "    $sub)"
        echo "        case \$prev in"
        options=""
        while IFS=$'\037' read -r kind a b c; do
            [ "$kind" = OPT ] || continue
            options+=" ${a//,/ }"
            [ -n "$b" ] || continue
            values=$(values_of "$a" "$b" "$c")
            name=${a//,/ | }
            if [ -n "$values" ]; then
                echo "        $name) words=\"${values% }\" ;;"
            elif [[ $a == *file* || $a == *header* ]]; then
                echo "        $name)"
                echo "            mapfile -t COMPREPLY < <(compgen -f -- \"\$cur\")"
                echo "            return"
                echo "            ;;"
            else
                echo "        $name) return ;;"
            fi
        done < <(records "$sub")
        echo "        *) words=\"${options# }\" ;;"
        echo "        esac"
        echo "        ;;"
    done
    cat <<'EOF'
    esac
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}
complete -F _k7pll k7pll
EOF
}

case $mode in
completion) write_completion >"$out" ;;
man) write_man >"$out" ;;
*) echo "usage: from-help.sh completion|man K7PLL OUT" >&2; exit 2 ;;
esac
