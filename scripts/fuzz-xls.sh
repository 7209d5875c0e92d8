#!/usr/bin/env bash
# Fuzzes the product import's workbook reader for <seconds> (default 60), seeded with the test
# workbooks.
source "$(dirname "$0")/fuzz-common.sh"
fuzz_run xls "${1:-60}" tests/data/import
