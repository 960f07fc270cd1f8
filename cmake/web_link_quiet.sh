#!/usr/bin/env bash
# Runs a link of the page's program (its command line follows) without binaryen's warnings about
# names of the Asyncify list that match no function: tools/asyncify_list.py lists functions
# before the optimizer runs, and those it inlined away are gone by the time the list is read.
# Every other line, and the link's exit status, pass through.
"$@" 2> >(grep -v '^warning: Asyncify onlylist contained a non-\(existing function name\|matching pattern\)' >&2)
status=$?
wait $! 2>/dev/null
exit $status
