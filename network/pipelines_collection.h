#pragma once
// The network frame `ai::pipelines_collection`: the collection that every cell coordinate names.
// It holds the pipeline tags, the class-wide static cell containers with the value transfer over
// them, and the structure name that the network's file name carries; the network classes derive
// from it. Its first two virtual slots make and release the containers; the next four are the two
// passes of the network file, saving and loading, which only the network class itself supplies.

#include "network/archive_declarations.h"
#include "network/pipeline_coordinates.h"
#include "network/value_transfer.h"

namespace ai {

template <const char* StructureName, const char* FileStructureName>
class pipelines_collection : public pipelines::pipelines_collection_base, public value_transfer_family {
public:
    // The name that goes into the network file's name; set by the network constructors.
    static const char* structure_name;

    virtual ~pipelines_collection() = default;

    // Makes every container that does not exist; existing ones are kept.
    virtual void create_containers() { static_cell_containers::create_containers(); }
    // Releases every container that exists and nulls its pointer.
    virtual void destroy_containers() { static_cell_containers::destroy_containers(); }

    // The network file's first pass (the cells by value) and second pass (the links between them),
    // written to or read from one archive; the version is not read.
    virtual void save_cells(boost::archive::binary_oarchive& ar, unsigned version) = 0;
    virtual void load_cells(boost::archive::binary_iarchive& ar, unsigned version) = 0;
    virtual void save_cell_links(boost::archive::binary_oarchive& ar, unsigned version) = 0;
    virtual void load_cell_links(boost::archive::binary_iarchive& ar, unsigned version) = 0;

protected:
    pipelines_collection() = default;
    pipelines_collection(const pipelines_collection&) = delete;
    pipelines_collection& operator=(const pipelines_collection&) = delete;
};

template <const char* StructureName, const char* FileStructureName>
const char* pipelines_collection<StructureName, FileStructureName>::structure_name = nullptr;

}  // namespace ai
