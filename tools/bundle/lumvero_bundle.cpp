/*
 * Passes the command-line arguments to RunBundleTool and prints its text, to standard error on a
 * nonzero code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/bundle/bundle_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string output;
  const int code = lumvero::tools::RunBundleTool(args, output);
  (code == 0 ? std::cout : std::cerr) << output;
  return code;
}
