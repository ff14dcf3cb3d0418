// Every file-system call the program makes on its own files, seen from inside the process:
// the calls on "Fames.wdh", its temporary files, the WIN*.TMP pictures and the directory
// that holds them. A test counts them in a run without faults, then runs again with one of
// them failing, killing or stopping the process.
#pragma once

#include <string>
#include <vector>

namespace filecalls {

enum class Action {
  fail,  // the call returns its error without doing anything (a close still closes)
  kill,  // the process is killed right before the call
  stop   // the process stops itself right before the call, until someone continues it
};

struct Fault {
  long point = -1;  // the number of the call, from 0; negative: none
  Action action = Action::fail;
  int error = 0;
  bool persistent = false;  // every later call of the same kind on the same file fails too
};

// From now on the calls are counted and `fault` is applied; the count starts at 0.
void Watch(const Fault& fault = {});
// From now on the call of `kind` after `skip` others of that kind meets `fault` (its point is
// not used), watched or not.
void ArmAtKind(const std::string& kind, const Fault& fault, int skip = 0);
// Every call of `kind` (such as "open temporary") fails with `error`, watched or not.
void FailEveryCall(const std::string& kind, int error);
// The kinds of the calls counted since Watch, in order ("fread Fames.wdh").
const std::vector<std::string>& CallsSeen();
// Every sync of a file or directory takes this much longer, as on a slow disk.
void DelayEverySync(int milliseconds);

}  // namespace filecalls
