# Sourced by the scripts: a long step whose output goes to a log (a build, a
# gem install) says every half minute that it is still going, so that it does
# not look like a hang.

# keep_saying TEXT LOG COMMAND...: runs the command, its output (both
# streams) into the file LOG; while it runs, a line every 30 s on standard
# output gives TEXT and the time so far. Returns the command's status.
keep_saying() {
  local text=$1 log=$2 since ticker status=0
  shift 2
  since=$(date +%s)
  # The ticker ends on its own once the script that started it is gone.
  (
    parent=$$
    while sleep 30 && kill -0 "$parent" 2>/dev/null; do
      echo "   .. $(date +%T) still $text ($(($(date +%s) - since)) s so far)"
    done
  ) &
  ticker=$!
  "$@" >"$log" 2>&1 || status=$?
  kill "$ticker" 2>/dev/null
  wait "$ticker" 2>/dev/null
  return $status
}
