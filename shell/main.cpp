// The entry point of the game program.
#include "shell/startup.h"

int main(int argc, char** argv)
{
    return run_ironvale(argc, argv);
}
