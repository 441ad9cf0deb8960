#!/usr/bin/env bash
# Runs clang-tidy, with the project's .clang-tidy, on the C++ files changed
# since a base commit, through a build folder's compile_commands.json. Any
# finding in a changed file fails the run.
#
# The base: where this branch left main (origin's main when there is a remote,
# else the local main). When that is HEAD itself (on main, or on a fresh clone
# that holds only main) it is the commit before HEAD, so the last landed commit
# is checked. A shallow clone that lacks that commit fetches it; a repository
# whose HEAD is its first commit is checked whole. Uncommitted and untracked
# files count as changed.
#
# Usage: scripts/tidy_changed.sh [build-folder [jobs]]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
jobs="${2:-8}"
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "tidy: $database is missing; configure the build first" >&2
  exit 1
fi

base=""
for ref in origin/main main; do
  if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
    base="$(git merge-base HEAD "$ref" 2>/dev/null || true)"
    break
  fi
done
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
  if [ "$(git rev-parse --is-shallow-repository)" = true ] &&
     ! git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; then
    git fetch -q --deepen=1 origin 2>/dev/null || true
    if ! git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; then
      echo "tidy: this shallow clone holds no commit before HEAD and could not fetch one;" \
        "clone with --depth=2 or more" >&2
      exit 1
    fi
  fi
  base="$(git rev-parse -q --verify 'HEAD~1^{commit}' || true)"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
if [ -n "$base" ]; then
  { git diff --name-only --diff-filter=d "$base" --; git ls-files --others --exclude-standard; } |
    grep -E '\.(cpp|h)$' | sort -u >"$scratch/changed" || true
  echo "tidy: comparing with $(git rev-parse --short "$base"): $(wc -l <"$scratch/changed") C++ file(s) changed"
else
  echo "tidy: HEAD is the first commit; checking every file"
  git ls-files -- '*.cpp' '*.h' >"$scratch/changed"
fi

# The units to run: every changed source of the build, and every source that
# includes a changed header, directly or through other headers. The line
# filter keeps the findings to the changed files themselves.
python3 - "$database" "$PWD" "$scratch" <<'EOF'
import json, os, re, sys
database, root, scratch = sys.argv[1:4]
units = []
for entry in json.load(open(database)):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if not path.startswith("..") and path not in units:
        units.append(path)
changed = [f for f in open(os.path.join(scratch, "changed")).read().split() if os.path.isfile(f)]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
includers = {}
for path in units + [h for h in os.popen("git ls-files -- '*.h'").read().split()]:
    try:
        text = open(path, errors="replace").read()
    except OSError:
        continue
    for name in include.findall(text):
        includers.setdefault(name, set()).add(path)
reached = set(changed)
pending = [f for f in changed if f.endswith(".h")]
while pending:
    for path in includers.get(pending.pop(), ()):
        if path not in reached:
            reached.add(path)
            if path.endswith(".h"):
                pending.append(path)
with open(os.path.join(scratch, "units"), "w") as out:
    for unit in units:
        if unit in reached:
            out.write(unit + "\n")
with open(os.path.join(scratch, "filter"), "w") as out:
    json.dump([{"name": os.path.join(root, f)} for f in changed], out)
EOF

count="$(wc -l <"$scratch/units")"
if [ "$count" -eq 0 ]; then
  echo "tidy: nothing to check"
  exit 0
fi
echo "tidy: checking $count translation unit(s)"

# GCC's own warning options in the database mean nothing to clang.
tr '\n' '\0' <"$scratch/units" |
  xargs -0 -n 1 -P "$jobs" sh -c '
    log="$1/$(printf "%s" "$2" | tr / _).log"
    if ! clang-tidy -p "$0" --quiet --warnings-as-errors="*" --line-filter="$(cat "$1/filter")" \
         --extra-arg=-Wno-unknown-warning-option "$2" >"$log" 2>&1; then
      printf "%s\n" "$2" >>"$1/failed"
    fi' "$build" "$scratch"

if [ -f "$scratch/failed" ]; then
  sort "$scratch/failed" | while read -r unit; do
    echo "---- $unit"
    grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? (generated|treated as errors)\.?$' \
      "$scratch/$(printf '%s' "$unit" | tr / _).log" || true
  done
  echo "tidy: findings in $(wc -l <"$scratch/failed") translation unit(s)"
  exit 1
fi
echo "tidy: no findings"
