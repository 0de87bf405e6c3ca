# The one argument of a script that rewrites files or, with --check, only checks them
# (scripts/format.sh, scripts/notices.sh). Sourced, not run:
#   check_argument "usage: scripts/x.sh [--check]" "$@"
# sets `check` to true or false; -h or --help prints the usage and exits 0, anything else
# (another word, a second argument) prints it and exits 2.
check_argument() {
  local usage=$1
  shift
  check=false
  case "${1:-}" in
    "") ;;
    --check) check=true ;;
    -h | --help) echo "$usage" >&2; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  [ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
}
