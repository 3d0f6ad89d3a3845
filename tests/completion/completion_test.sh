#!/bin/bash
# Drives the completion function the way bash does (COMP_WORDS, COMP_CWORD,
# COMP_LINE, COMP_POINT) with Debian's bash-completion loaded, for each line
# of cases.txt, against the built vx_cli, in a scratch folder that holds the
# files the file name cases complete and a lab of the default scenario, whose
# objects the path cases complete. What a line offers is compared with the
# table; and the folder must be as it was afterwards, every file's size and
# time included: asking writes nothing, not even to the lab.
#
# usage: completion_test.sh VX_CLI COMPLETION_FILE CASES VX_SIM READLINE_CASES
#
# Then readline_driver.py types the lines of READLINE_CASES into a real
# interactive bash, where readline itself puts the reply on the line.
set -u
cli=$1
script=$2
cases=$3
sim=$4
readline_cases=$5
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch cmds.txt firmware.img
export VX_SIM_STATE=$scratch/lab.json VX_DATA_DIR=$scratch/data
"$sim" init default >/dev/null || exit 1
source /usr/share/bash-completion/bash_completion
source "$script"
listing() { find . -printf '%p %s %T@\n' | LC_ALL=C sort; }
before=$(listing)

status=0
while IFS='|' read -r typed want; do
    [[ -z $typed || $typed == \#* ]] && continue
    # The program as the path to the built one, as if typed so.
    typed=$cli${typed#vx_cli}
    COMP_LINE=$typed
    COMP_POINT=${#typed}
    # bash splits at blanks (and at = and :, which _init_completion -n =:
    # joins again); a line ending in a blank has an empty word to complete.
    read -r -a blank_words <<< "$typed"
    COMP_WORDS=()
    for word in "${blank_words[@]}"; do
        while IFS= read -r part; do COMP_WORDS+=("$part"); done < <(grep -oE '[^=:]+|[=:]' <<< "$word")
    done
    [[ $typed == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    nospace=
    compopt() { [[ $1 == -o && $2 == nospace ]] && nospace=" nospace"; }
    _vx_cli "$cli" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    unset -f compopt
    got="$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')"
    got="${got% }"
    got="${got# }$nospace"
    if [[ $got != "$want" ]]; then
        echo "\"${typed#$cli}\": offered \"$got\", expected \"$want\""
        status=1
    fi
done < "$cases"

/usr/bin/python3 "$here/readline_driver.py" "$cli" "$script" "$readline_cases" || status=1

after=$(listing)
if [[ $before != "$after" ]]; then
    echo "the completion left files behind:"
    diff <(echo "$before") <(echo "$after")
    status=1
fi
exit $status
