/*
 * Runs the shared replay driver as lagoon, returning its exit status.
 */
#include "replay/replay_driver.h"

int main(int argc, char **argv)
{
    return waves::runReplay(waves::Variant::Lagoon, argc, argv);
}
