# bash completion for the Pelmora kit's programs (programs.txt lists them). Installed once under each
# program's name in bash-completion's folder, so whichever is completed first loads all.

# The names compgen -f (files) or -d (folders) gives for a word, hidden ones (".bashrc")
# only when the word's last part begins with a dot, as bash completes file names.
_pelmora_kit_names() {  # -f|-d WORD
  local IFS=$'\n' name
  for name in $(compgen "$1" -- "$2"); do
    [[ ${name##*/} == .* && ${2##*/} != .* ]] || printf '%s\n' "$name"
  done
}

_pelmora_kit_files() {
  local IFS=$'\n'
  COMPREPLY+=($(_pelmora_kit_names -f "$1"))
}

_pelmora_kit() {
  local cur=${COMP_WORDS[COMP_CWORD]} program=${1##*/}
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ] && [[ $cur == --* ]]; then
    COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    return
  fi
  case $program in
    pelmora)
      if [[ $cur == /* && $COMP_CWORD -gt 1 ]]; then
        COMPREPLY=($(compgen -W '/Keep /NoRedraw /NoBar /NoWait /Message /LastItem /Beep
          /SaveScr /GetScr' -- "$cur"))
      elif [ "$COMP_CWORD" -eq 1 ] && [[ $cur == @* ]]; then
        local IFS=$'\n' f
        for f in $(_pelmora_kit_names -f "${cur#@}"); do COMPREPLY+=("@$f"); done
      fi ;;
    dirpick)
      # x y target_path output_filespec: a folder and a pattern, then the file to write.
      case $COMP_CWORD in
        3) local IFS=$'\n'
           COMPREPLY=($(_pelmora_kit_names -d "$cur" | sed 's|$|/|') "${cur%/*}${cur:+/}*.*")
           [[ $cur == */* ]] || COMPREPLY[-1]='*.*'
           compopt -o nospace 2>/dev/null ;;
        4) _pelmora_kit_files "$cur" ;;
      esac ;;
    askvar)
      # x y prompt variable width [/N]
      case $COMP_CWORD in
        4) COMPREPLY=($(compgen -v -- "$cur")) ;;
        6) COMPREPLY=($(compgen -W '/N' -- "$cur")) ;;
      esac ;;
    takerow)
      case $COMP_CWORD in
        2) _pelmora_kit_files "$cur" ;;
        3) COMPREPLY=($(compgen -W 'N' -- "$cur")) ;;
      esac ;;
    rowcount)
      [ "$COMP_CWORD" -eq 1 ] && _pelmora_kit_files "$cur" ;;
    addtext)
      case $COMP_CWORD in
        2) _pelmora_kit_files "$cur" ;;
        3) COMPREPLY=($(compgen -W 'I i A a' -- "$cur")) ;;
      esac ;;
    fillbar)
      # x y width title [/Keep]
      [ "$COMP_CWORD" -eq 5 ] && COMPREPLY=($(compgen -W '/Keep' -- "$cur")) ;;
  esac
}

# The names are programs.txt's: the installed copy has them written in by the build;
# sourced from the sources, this file reads them from programs.txt.
_pelmora_kit_names="@PELMORA_PROGRAM_NAMES@"
if [[ $_pelmora_kit_names == @* ]]; then
  _pelmora_kit_names=$(grep -E '^[a-z][a-z0-9]*$' "$(dirname "${BASH_SOURCE[0]}")/../programs.txt")
fi
complete -F _pelmora_kit $_pelmora_kit_names
unset _pelmora_kit_names
