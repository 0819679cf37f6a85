// AS11: the 68HC11 assembler that ships beside Veltrane.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = as11::RunCommandLine(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
