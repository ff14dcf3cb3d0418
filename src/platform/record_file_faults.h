// Fault injection for record files, so tests can see how callers survive a full disk or a
// failing close. Program code never calls these.
#pragma once

namespace platform::testing {

// After `n` more successful record writes, every write fails as on a full disk (ENOSPC).
// A negative `n` switches the fault off.
void FailWritesAfter(long n);
// Every close reports an I/O error (the file is closed all the same).
void FailCloses(bool fail);
// Every open and create fails as if the directory were not writable (EACCES).
void FailOpens(bool fail);
// Switches all faults off.
void ClearRecordFileFaults();

}  // namespace platform::testing
