#include "controller/server_object.h"

#include <mutex>

#include "controller/controller_globals.h"
#include "controller/network_file.h"
#include "controller/semaphore_hold.h"
#include "memory/myFlexiSemaphore_instance.h"

namespace {

// The network's two parameters, which its file name also carries.
constexpr std::int32_t firstNetworkParameter = 30;
constexpr std::int32_t secondNetworkParameter = 6;
// A fresh network's size.
constexpr std::int32_t freshInputCount = 3;
constexpr std::int32_t freshOutputCount = 1;
// The input whose previous value restores the first input switch after a load.
constexpr std::int32_t inputSwitch1Input = 1;
// The data log shows the first three output values; outputs the network lacks read 0.
constexpr std::size_t dataLogColumns = 3;
// The state page shows the first three inputs.
constexpr std::int32_t chartedInputCount = 3;
constexpr std::int32_t allOutputs = -1;

// The loaded network's record of the target values it was trained towards, when it has an operant
// element to hold it.
const ai::cell_value* storedTargetSum() {
  auto* operants = ai::operant_network::operant_cells;
  if (operants == nullptr || operants->size() == 0) return nullptr;
  return &operants->element_at(0)->previous_target;
}

void setNetworkParameters(ai::operant_network& network) {
  network.set_param(firstNetworkParameter, 0);
  network.set_param(secondNetworkParameter, 1);
}

}  // namespace

bool MelvarisController_Server_base::createOrLoadNet(std::string& loadFailure) {
  newActionDue = true;
  rightTurnTotal = 0.0f;
  rightTurnBonus = false;
  const std::lock_guard<myFlexiSemaphore> networkLock(myFlexiSemaphore_instance);
  if (netObject == nullptr) netObject = new ai::operant_network();
  setNetworkParameters(*netObject);
  const bool loaded = netObject->load_from_file(nullptr, loadFailure);
  netObject->reset_cell_histories();
  if (loaded) {
    restoreTargetValue();
    inputSwitch1 = netObject->get_previous_input_value(inputSwitch1Input);
  } else {
    netObject->set_input_count(freshInputCount);
    netObject->set_output_count(freshOutputCount);
    netObject->init_operant_cell();
  }
  setNetworkParameters(*netObject);
  forceRedraw = true;
  return loaded;
}

// A missing file means only that no network was saved yet.
void MelvarisController_Server_base::loadNetworkAtStart() {
  bool loaded = false;
  std::string loadFailure;
  {
    const semaphoreHold network(*net_exist_semaphore);
    loaded = createOrLoadNet(loadFailure);
  }
  if (loaded || !anythingNamed(netObject->get_file_name())) return;
  beginDisplayState();
  enterLoadState(false, loadFailure);
}

void MelvarisController_Server_base::restoreTargetValue() {
  const ai::cell_value* stored = storedTargetSum();
  if (stored != nullptr) targetValue = bestTargetValue = stored->mean();
}

void MelvarisController_Server_base::writeDataLogRow() {
  for (std::size_t column = 0; column < dataLogColumns; ++column) {
    dataLog << (column < dataLogPairs.size() ? dataLogPairs[column].mean() : 0.0f) << '\t';
  }
  dataLog << '\n';
  dataLog.flush();
}

void MelvarisController_Server_base::netStep() {
  const std::lock_guard<myFlexiSemaphore> networkLock(myFlexiSemaphore_instance);
  semaphoreHold collection(*step_completion_semaphore);
  if (stepDone) return;
  netObject->collect_output_pairs(dataLogPairs, allOutputs);
  writeDataLogRow();
  netObject->collect_operant_states(operantStates);
  netObject->collect_output_states(outputStates);
  netObject->collect_input_chart_points(inputChartPoints, chartedInputCount);
}
