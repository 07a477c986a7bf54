/*
 * Runs the shallows variant and exits with the status runProgram returns.
 */
#include "app/program.h"

int main(int argc, char **argv)
{
    return waves::runProgram(argc, argv, waves::Variant::Shallows);
}
