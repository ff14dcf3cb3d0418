// kolorix-replay SCRIPT: runs the program on the headless device, fed from SCRIPT.
#include <iostream>

#include "runner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kolorix-replay SCRIPT\n";
    return 2;
  }
  return replay::RunScriptFile(argv[1]);
}
