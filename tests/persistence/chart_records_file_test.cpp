/*
 * Tests save_chart_records by building the expected bytes by hand and searching the written
 * archive for them, so only the tail and one point record are pinned down, not the framing around
 * them. append copies a value's in-memory bytes, which match the archive only while both use this
 * machine's byte order and type sizes.
 */
#include "persistence/chart_records_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
void append(std::string& bytes, const T& value) {
    // Raw object bytes in host byte order, sizeof(T) of them.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// A pair is written as its sum, then its weight.
void append_pair(std::string& bytes, const ai::cell_value& pair) {
    append(bytes, pair.sum);
    append(bytes, pair.weight);
}

std::string archive_of(const ai::CHART_DATA_STRUCT_A& charts) {
    std::ostringstream stream(std::ios::binary);
    persistence::save_chart_records(stream, charts);
    return stream.str();
}

// Every field gets its own offset from base, so a misordered field changes the bytes: base 20
// gives actual (20.25, 20.5) and change (21.25, 21.5), (22.25, 22.5).
ai::CHART_DATA_POINT numbered_point(float base) {
    ai::CHART_DATA_POINT point;
    point.position = static_cast<std::int32_t>(base);
    point.actual = ai::cell_value(base + 0.25f, base + 0.5f);
    point.change = {ai::cell_value(base + 1.25f, base + 1.5f), ai::cell_value(base + 2.25f, base + 2.5f)};
    point.actual_set = 1;
    point.preferred_set = 0;
    point.discrepancy_set = 1;
    point.preferred = ai::cell_value(base + 3.25f, base + 3.5f);
    point.discrepancy = ai::cell_value(base + 4.25f, base + 4.5f);
    point.off_target = 1;
    return point;
}

TEST(chart_records_file, a_holder_without_charts_writes_an_empty_count_and_its_two_numbers) {
    ai::CHART_DATA_STRUCT_A charts;
    charts.layout_first = 16;
    charts.layout_second = 4;
    std::string numbers;
    append(numbers, std::int32_t{16});
    append(numbers, std::int32_t{4});

    const std::string bytes = archive_of(charts);

    // The two layout numbers end the archive, so only its last eight bytes are compared.
    ASSERT_GE(bytes.size(), numbers.size());
    EXPECT_EQ(bytes.substr(bytes.size() - numbers.size()), numbers);
}

// A second point carries no class information, so its record stands as its fields alone: the
// position, the actual pair, the change (both pairs, 16 bytes), three flags, two pairs, one flag.
TEST(chart_records_file, a_point_writes_its_fields_in_order) {
    ai::CHART_DATA_STRUCT chart;
    chart.caption = "input 1";
    chart.lines.resize(1);
    chart.lines[0].points = {{numbered_point(10.0f), numbered_point(20.0f)}};
    ai::CHART_DATA_STRUCT_A charts;
    charts.charts.push_back(chart);
    const ai::CHART_DATA_POINT second = numbered_point(20.0f);
    std::string expected;
    append(expected, second.position);
    append_pair(expected, second.actual);
    append_pair(expected, second.change.first);
    append_pair(expected, second.change.second);
    // Flags are single bytes: actual_set 1, preferred_set 0, discrepancy_set 1.
    expected.append({1, 0, 1});
    append_pair(expected, second.preferred);
    append_pair(expected, second.discrepancy);
    // The off_target flag closes the record.
    expected.push_back(1);

    const std::string bytes = archive_of(charts);

    // The record may stand anywhere, because the caption, the line and the first point come before
    // it.
    EXPECT_NE(bytes.find(expected), std::string::npos);
    EXPECT_NE(bytes.find("input 1"), std::string::npos);
}

}  // namespace
