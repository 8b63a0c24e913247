#!/usr/bin/env bash
# The summary of a CTest run names every skipped test with its reason and counts a test CTest could not
# start as failed, as CTest itself does.
# Usage: summarize_tests_test.sh SUMMARIZE_TESTS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wanted='tests       2 passed, 3 failed, 3 skipped
  skipped  MssqlIntegration.Modes: TESSIX_TEST_MSSQL is not set: SQL Server tests skipped
  skipped  tessix_ui_dialogs_test: DialogsTest::listsServers(): TESSIX_TEST_MSSQL holds no connection string
  skipped  tessix_ui_dialogs_test: DialogsTest::SKIP(): no reason
  FAILED   Reply.Fails
  FAILED   Agent.Hangs
  FAILED   tessix_agent_tests_NOT_BUILT: Unable to find executable
  skipped  Old.Disabled: disabled'
actual=$("$1" tests "$here/summary_fixture.xml")
if [ "$actual" != "$wanted" ]; then
  diff <(echo "$wanted") <(echo "$actual")
  exit 1
fi
echo "summary as wanted"
