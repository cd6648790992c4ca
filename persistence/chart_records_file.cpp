// The chart records' archive form: saving only.
// The archive's class description comes first (see archive_type_info.h).
#include "persistence/archive_type_info.h"

#include "persistence/chart_records_file.h"

#include <ostream>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include "persistence/serialize_prologue.h"
#include "persistence/value_forms.h"

namespace boost::serialization {

// Writes the chart records as one binary archive, with no load form. Each body first calls
// serialize_prologue, which switches the thread's pool request off, then writes its fields in the
// order listed. A save descends from save_chart_records through the chart set, each chart, each
// line, down to each point.
template <class Archive, class First, class Second>
void serialize(Archive& ar, ai::corr_point<First, Second>& point, unsigned) {
    persistence::serialize_prologue();
    ar & point.first;
    ar & point.second;
}

// The order of these lines is the file order, so reordering them changes the format.
template <class Archive>
void serialize(Archive& ar, ai::CHART_DATA_POINT& point, unsigned) {
    persistence::serialize_prologue();
    ar & point.position;
    ar & point.actual;
    ar & point.change;
    ar & point.actual_set;
    ar & point.preferred_set;
    ar & point.discrepancy_set;
    ar & point.preferred;
    ar & point.discrepancy;
    ar & point.off_target;
}

template <class Archive>
void serialize(Archive& ar, ai::CHART_LINE_STRUCT& line, unsigned) {
    persistence::serialize_prologue();
    ar & line.points;
}

template <class Archive>
void serialize(Archive& ar, ai::CHART_DATA_STRUCT& chart, unsigned) {
    persistence::serialize_prologue();
    ar & chart.lines;
    ar & chart.caption;
    ar & chart.kind;
    ar & chart.side;
    ar & chart.layout_first;
    ar & chart.layout_second;
}

template <class Archive>
void serialize(Archive& ar, ai::CHART_DATA_STRUCT_A& charts, unsigned) {
    persistence::serialize_prologue();
    ar & charts.charts;
    ar & charts.layout_first;
    ar & charts.layout_second;
}

}  // namespace boost::serialization

namespace persistence {

namespace {
// Zero keeps the archive's defaults, so the stream begins with the archive header.
constexpr unsigned archive_flags = 0;
}  // namespace

// Each call writes a separate archive with its own header, so two calls on one stream give two
// archives.
void save_chart_records(std::ostream& stream, const ai::CHART_DATA_STRUCT_A& charts) {
    boost::archive::binary_oarchive ar(stream, archive_flags);
    ar << charts;
}

}  // namespace persistence
