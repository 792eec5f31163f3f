/*
 * Turns the command line into options and hands them to the runner, whose result becomes the exit
 * status; a wrong command line exits with 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before parsing, so it works even beside arguments that would be refused.
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << app::Usage();
      return 0;
    }
  app::RunnerOptions options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::cerr << "twofold: " << error << "\n" << app::Usage();
    return 2;
  }
  return app::Run(options);
}
