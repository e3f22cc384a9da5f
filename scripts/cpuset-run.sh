#!/usr/bin/env bash
# Runs a command on N CPUs for real: in a cgroup cpuset of its own (cgroup v1 or v2, as
# root), which binds every thread the command starts, also those that set their own
# affinity (SwiftShader's workers do). Where no cpuset can be made, falls back to taskset
# with a warning: then such threads can still reach other CPUs.
# Prints the command's wall time and the CPU time the cpuset used when it ends.
# Usage: scripts/cpuset-run.sh N COMMAND [ARG...]   (JBX_CPUS=a-b picks the CPUs)
set -euo pipefail
[ $# -ge 2 ] && [[ $1 =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 N COMMAND [ARG...]" >&2; exit 2; }
n=$1
shift

# The first N CPUs of a list such as "0-3,8-11".
first_cpus() {
  local list=$1 count=$2 out=() part a b c
  IFS=, read -ra parts <<< "$list"
  for part in "${parts[@]}"; do
    a=${part%-*} b=${part#*-}
    for ((c = a; c <= b && ${#out[@]} < count; c++)); do out+=("$c"); done
  done
  [ "${#out[@]}" -eq "$count" ] || return 1
  local IFS=,
  echo "${out[*]}"
}

v1=/sys/fs/cgroup/cpuset
v2=/sys/fs/cgroup
group="" usage_file="" tasks_file="" parent_tasks=""
if [ -w "$v1/tasks" ] && [ -f "$v1/cpuset.cpus" ]; then
  cpus=${JBX_CPUS:-$(first_cpus "$(cat "$v1/cpuset.effective_cpus")" "$n")} || cpus=""
  if [ -n "$cpus" ]; then
    group=$v1/jbx-run-$$
    mkdir "$group"
    echo "$cpus" > "$group/cpuset.cpus"
    cat "$v1/cpuset.mems" > "$group/cpuset.mems"
    tasks_file=$group/tasks parent_tasks=$v1/tasks
    # cgroup v1 counts CPU time in its cpuacct hierarchy: a group there too.
    if [ -w /sys/fs/cgroup/cpuacct/tasks ]; then
      acct=/sys/fs/cgroup/cpuacct/jbx-run-$$
      mkdir "$acct" && echo $$ > "$acct/tasks" && usage_file=$acct/cpuacct.usage
    fi
  fi
elif [ -f "$v2/cgroup.controllers" ] && grep -qw cpuset "$v2/cgroup.controllers" &&
     [ -w "$v2/cgroup.procs" ]; then
  cpus=${JBX_CPUS:-$(first_cpus "$(cat "$v2/cpuset.cpus.effective")" "$n")} || cpus=""
  if [ -n "$cpus" ] && { grep -qw cpuset "$v2/cgroup.subtree_control" ||
                         echo +cpuset > "$v2/cgroup.subtree_control"; } 2>/dev/null; then
    group=$v2/jbx-run-$$
    mkdir "$group"
    echo "$cpus" > "$group/cpuset.cpus"
    tasks_file=$group/cgroup.procs parent_tasks=$v2/cgroup.procs
  fi
fi

start=$(date +%s.%N)
if [ -n "$group" ]; then
  echo "cpuset-run: CPUs $cpus (cgroup $group)"
  echo $$ > "$tasks_file"
  set +e
  "$@"
  status=$?
  set -e
  echo $$ > "$parent_tasks"
else
  echo "cpuset-run: WARNING: no writable cgroup cpuset here; taskset instead, which threads" \
    "that set their own affinity can leave" >&2
  set +e
  taskset -c "0-$((n - 1))" "$@"
  status=$?
  set -e
fi
end=$(date +%s.%N)

if [ -n "$usage_file" ]; then
  cpu_ns=$(cat "$usage_file")
elif [ -n "$group" ] && [ -f "$group/cpu.stat" ]; then
  cpu_ns=$(awk '$1 == "usage_usec" { print $2 * 1000 }' "$group/cpu.stat")
else
  cpu_ns=""
fi
awk -v n="$n" -v s="$start" -v e="$end" -v cpu="$cpu_ns" -v rc="$status" 'BEGIN {
  w = e - s
  printf "cpuset-run: %d CPUs, wall %d:%02d (%.0f s)", n, w / 60, w % 60, w
  if (cpu != "") printf ", CPU of every process in the set %.0f s", cpu / 1e9
  printf ", exit %d\n", rc }'
[ -z "$usage_file" ] || { echo $$ > /sys/fs/cgroup/cpuacct/tasks; rmdir "${usage_file%/*}" 2>/dev/null || true; }
[ -z "$group" ] || rmdir "$group" 2>/dev/null || true
exit "$status"
