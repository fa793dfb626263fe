# Sourced by the scripts: where the real solver files are. The project
# cannot ship them; they are looked for where PELOMARIX_FIXTURES points (the
# folder that holds nastran/), else in shared/fixtures beside the project
# root or beside one of its parents (a worktree one or two levels deeper),
# as the tests look for them.

# Prints the folder of the real solver files; fails, printing nothing, when
# none is found. $1: the project root.
fixtures_dir() {
  local root=$1 up candidate
  if [ -n "${PELOMARIX_FIXTURES:-}" ]; then
    [ -d "$PELOMARIX_FIXTURES/nastran" ] || return 1
    (cd "$PELOMARIX_FIXTURES" && pwd)
    return 0
  fi
  up=$root
  for _ in 1 2 3; do
    up="$up/.."
    candidate="$up/shared/fixtures"
    if [ -d "$candidate/nastran" ]; then
      (cd "$candidate" && pwd)
      return 0
    fi
  done
  return 1
}
