# Sourced by the spread benchmarks: how busy other processes kept the machine
# while a measurement ran. The load average cannot say it: it counts the
# measurement's own threads and lags by a minute.
#
# korvane_busy_sample PREFIX: prints "busy total ours" in clock ticks: the
# busy and total time of all processors (/proc/stat), and the CPU time of the
# calling script's process group and of every process running in the Wine
# prefix PREFIX (the Wine server and services leave the group), each with its
# reaped children. A process that ended since the last sample without being
# reaped by one of these counts as another's.
korvane_busy_sample() {
  local prefix="$1" group stat rest pid fields ours=0 var mine
  read -r stat </proc/$$/stat
  rest="${stat##*) }"
  read -ra fields <<<"$rest"
  group="${fields[2]}"
  for pid in /proc/[0-9]*; do
    read -r stat 2>/dev/null <"$pid/stat" || continue
    rest="${stat##*) }"
    read -ra fields <<<"$rest"
    mine=""
    if [ "${fields[2]}" = "$group" ]; then
      mine=1
    elif [ -r "$pid/environ" ]; then
      while IFS= read -r -d '' var; do
        if [ "$var" = "WINEPREFIX=$prefix" ]; then
          mine=1
          break
        fi
      done 2>/dev/null <"$pid/environ"
    fi
    # utime, stime, cutime, cstime: fields 14 to 17 of the stat line.
    [ -n "$mine" ] && ours=$((ours + fields[11] + fields[12] + fields[13] + fields[14]))
  done
  awk -v ours="$ours" '$1 == "cpu" { t = 0; for (i = 2; i <= 9; i++) t += $i
                                     print t - $5 - $6, t, ours; exit }' /proc/stat
}

# korvane_others_busy "B0 T0 O0" "B1 T1 O1": processors other processes kept
# busy on average between two samples, of all the machine's.
korvane_others_busy() {
  awk -v a="$1" -v b="$2" -v n="$(nproc)" 'BEGIN {
    split(a, x, " "); split(b, y, " "); t = y[2] - x[2]
    v = t > 0 ? ((y[1] - x[1]) - (y[3] - x[3])) / t * n : 0
    printf "%.2f\n", v < 0 ? 0 : v }'
}
