// Stand-in for the administrator prompt, for tests only.
//
// elevation_stand_in <answer> <record file> <program> [arguments...]
//   answer: "approve"       run the program with its arguments, as pkexec would after approval
//           "approve-noop"  exit 0 without running it
//           "deny"          exit 126, as pkexec does when the user dismisses the prompt
//           "unavailable"   exit 127, as pkexec does when no authentication agent can ask
// The program and its arguments are written to the record file, each ended by a NUL byte.
#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: elevation_stand_in approve|approve-noop|deny|unavailable RECORD PROGRAM [ARGS...]\n";
        return 2;
    }
    {
        std::ofstream record(argv[2], std::ios::binary | std::ios::trunc);
        for (int i = 3; i < argc; ++i)
            record.write(argv[i], std::streamsize(std::strlen(argv[i]) + 1));
    }
    const std::string answer = argv[1];
    if (answer == "deny")
        return 126;
    if (answer == "unavailable")
        return 127;
    if (answer == "approve-noop")
        return 0;
    execv(argv[3], argv + 3);
    std::cerr << "elevation_stand_in: cannot run " << argv[3] << ": " << std::strerror(errno) << "\n";
    return 127;
}
