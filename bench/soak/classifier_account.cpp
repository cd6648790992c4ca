/*
 * Loads a saved network file into a fresh network object, with the file bodies installed and both
 * parameters set before the load. It then walks every splitter of the discriminant cells, summing
 * the classifiers of its two lists and the bytes of the whole segments those lists fill.
 */
#include "bench/soak/classifier_account.h"

#include "network/cell_containers.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"

namespace {

// The network's two parameters, which the server sets before it loads.
constexpr std::int32_t firstNetworkParameter = 30;
constexpr std::int32_t secondNetworkParameter = 6;

template <class ClassifierList>
std::size_t segmentBytesOf(const ClassifierList& list) {
  // Rounds up to whole segments: a list of capacity + 1 classifiers takes two segments, and an
  // empty list takes none.
  const std::size_t segments =
      (static_cast<std::size_t>(list.size()) + ClassifierList::capacity - 1) / ClassifierList::capacity;
  return segments * linked_list::large_segment_budget_bytes;
}

void countClassifiers(networkFileAccount& account) {
  ai::static_cell_containers::discriminant_cells->for_each_splitter([&](ai::association_array_splitter& splitter) {
    account.classifiers += splitter.to_operants.size() + splitter.to_inputs.size();
    account.classifierBytes += segmentBytesOf(splitter.to_operants) + segmentBytesOf(splitter.to_inputs);
  });
}

}  // namespace

networkFileAccount accountOfNetworkFile(const std::string& path) {
  persistence::install_network_file_bodies();
  ai::operant_network network;
  network.set_param(firstNetworkParameter, 0);
  network.set_param(secondNetworkParameter, 1);
  networkFileAccount account;
  account.loaded = network.load_from_file(path.c_str());
  // A failed load leaves both counts at 0.
  if (account.loaded) countClassifiers(account);
  return account;
}
