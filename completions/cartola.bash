# bash completion for cartola: the tool letter first, then the image files
# the tool works on (.hdr files for the header file of `o`; any number for `i`).
# The tool words and the arguments completed for each are the program's tool
# table's (tests/tool_table_test.cpp holds them against it).
# Needs nothing beyond bash itself.

# The words up to the cursor into _cartola_words. Bash splits a word at each
# colon ("l:s" arrives as "l" ":" "s"); the pieces are joined again.
_cartola_join_words() {
  _cartola_words=()
  local i word glue=0
  for ((i = 0; i <= COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((i > 0)) && { ((glue)) || [[ $word =~ ^:+$ ]]; }; then
      _cartola_words[-1]+=$word
    else
      _cartola_words+=("$word")
    fi
    glue=0
    [[ $word =~ ^:+$ ]] && glue=1
  done
}

# Adds the candidates that begin with $1 to COMPREPLY. When bash breaks words
# at colons, only the part after the word's last colon is replaced, so that
# part alone is offered.
_cartola_offer() {
  local cur=$1 candidate colon_prefix=
  shift
  [[ $COMP_WORDBREAKS == *:* && $cur == *:* ]] && colon_prefix=${cur%"${cur##*:}"}
  for candidate in "$@"; do
    [[ $candidate == "$cur"* ]] && COMPREPLY+=("${candidate#"$colon_prefix"}")
  done
}

# Offers the directories and the files with one of the given extensions
# (compared without regard to case; no extension given: every file). Hidden
# names only when the word being completed begins with a dot.
_cartola_offer_files() {
  local cur=$1 name extension lower
  shift
  local names=()
  while IFS= read -r name; do
    [[ ${name##*/} == .* && ${cur##*/} != .* ]] && continue
    lower=${name,,}
    if [[ -d $name || $# -eq 0 ]]; then
      names+=("$name")
      continue
    fi
    for extension in "$@"; do
      [[ $lower == *."$extension" ]] && names+=("$name") && break
    done
  done < <(compgen -f -- "$cur")
  ((${#names[@]})) && compopt -o filenames 2>/dev/null
  _cartola_offer "$cur" "${names[@]}"
}

_cartola() {
  COMPREPLY=()
  _cartola_join_words
  local cur=${_cartola_words[-1]}
  local position=$((${#_cartola_words[@]} - 1))
  local images=(nes ffe prm zip 7z gz)

  if ((position == 1)); then
    if [[ $cur == -* ]]; then
      _cartola_offer "$cur" --help -h --version
      return
    fi
    _cartola_offer "$cur" w c s j e o v l L l:s L:S d d:l d:f d:f1 i
    # A file name alone views that file.
    [[ -n $cur ]] && _cartola_offer_files "$cur" "${images[@]}"
    return
  fi

  local tool=${_cartola_words[1],,}
  case $tool:$position in
    w:2 | e:2 | d:2) _cartola_offer_files "$cur" "${images[@]}" ;;
    c:2 | s:2) _cartola_offer_files "$cur" nes ffe ;;
    j:2) _cartola_offer_files "$cur" prm ;;
    v:2 | o:2) _cartola_offer_files "$cur" nes ;;
    o:3) _cartola_offer_files "$cur" hdr ;;
    l:2 | l:s:2 | d:l:2 | d:f:2 | d:f1:2) _cartola_offer_files "$cur" ;;
    # The folder a walk starts from.
    d:l:3 | d:f:3 | d:f1:3)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      compopt -o filenames 2>/dev/null
      ;;
    # Any number of images, each completed alike.
    i:*) _cartola_offer_files "$cur" "${images[@]}" ;;
    ?:*) ;;
    # The first argument was a file name: the second one is viewed instead.
    *:2) _cartola_offer_files "$cur" "${images[@]}" ;;
  esac
}

complete -F _cartola cartola
