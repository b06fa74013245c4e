#!/usr/bin/env bash
# Completes a command line as bash does at a Tab, with the real bash-completion and an installed
# completion file, and prints the candidates one a line.
# Usage: complete.sh COMPLETION_FILE PROGRAM WORD... (the last word is the one being completed)
# Not under set -u: completions run in an interactive shell, and bash-completion is not written for it.
file=$1
shift
source /usr/share/bash-completion/bash_completion
source "$file"
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
