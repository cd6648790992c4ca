#pragma once
// The network frame `ai::pipelines_collection`: the collection that every cell coordinate names.
// It holds the pipeline tags and the class-wide static cell containers; the network classes
// derive from it.

#include "network/cell_containers.h"
#include "network/pipeline_coordinates.h"

namespace ai {

template <const char* StructureName, const char* FileStructureName>
class pipelines_collection : public pipelines::pipelines_collection_base, public static_cell_containers {};

}  // namespace ai
