#pragma once
// The two archive types of the network file, declared only: the layers below the file's code name
// them in their interfaces without depending on the serialization library's headers.

namespace boost::archive {
class binary_oarchive;
class binary_iarchive;
}  // namespace boost::archive
