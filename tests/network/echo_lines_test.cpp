#include <gtest/gtest.h>
#include "network/echo_lines.h"
TEST(EchoLinesCompile, Instantiate) {
    ai::input_echo_lines in;
    in.initialise();
    in.release();
    ai::output_echo_lines out;
    out.initialise();
    out.reset_activation_ring();
    out.release();
}
