/*
 * Defines the two name strings whose addresses form the collection type `PC`.
 */
#include "network/pipeline_coordinates.h"

namespace ai {

// Being declared extern in the header lets each array's address serve as a template argument.
const char insightful_net_structure7__insightful_net_structure7[] = "insightful_net_structure7";
const char insightful_net_structure7___insightful_operant_7[] = "_insightful_operant_7";

}  // namespace ai
