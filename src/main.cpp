/*
 * Hands the command line to RunProgram and returns its result as the exit status.
 */
#include "app/program.h"

int main(int argc, char** argv) { return veltrane::app::RunProgram(argc, argv); }
