/*
 * Reads the labels in a corpus folder's faces.csv into Face records and lists the background files
 * of a split. Table takes the first row as column names when it is constructed; after that, each
 * NextRow replaces the cells that Text and Number look up. ReadFaces drives this loop and hands
 * the rows of the wanted split to ParseFace.
 */
#include "corpus/corpus.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

namespace corpus {
namespace {

const char* NameOf(Split split) {
    return split == Split::kTrain ? "train" : "val";
}

// Quotes have no special meaning, so a comma inside them splits too. Empty cells are kept: "a,,b"
// gives three. Carriage returns are dropped, or the last column's name would end in one in a file
// with Windows line endings.
std::vector<std::string> SplitAtCommas(const std::string& line) {
    std::vector<std::string> cells(1);
    for (const char letter : line) {
        if (letter == ',') {
            cells.emplace_back();
        } else if (letter != '\r') {
            cells.back() += letter;
        }
    }
    return cells;
}

// One line of faces.csv at a time, read by column name.
class Table {
public:
    explicit Table(const std::filesystem::path& path) : file_(path) {
        // Reading also fails on a file that did not open, so a missing file and an empty one both
        // end here.
        if (!NextRow()) throw std::runtime_error("cannot read " + path.string());
        for (size_t i = 0; i < cells_.size(); ++i) columns_[cells_[i]] = i;
    }

    bool NextRow() {
        std::string line;
        // An empty line ends the table just as the end of the file does.
        if (!std::getline(file_, line) || line.empty()) return false;
        cells_ = SplitAtCommas(line);
        return true;
    }

    const std::string& Text(const std::string& column) const {
        const auto found = columns_.find(column);
        // A row shorter than the header counts as lacking the column, which also keeps the index
        // in range.
        if (found == columns_.end() || found->second >= cells_.size()) {
            throw std::runtime_error("faces.csv lacks the column " + column);
        }
        return cells_[found->second];
    }
    // An empty cell reads as 0, so where absence matters the caller must look at Text first, as
    // ParseFace does for the quality.
    float Number(const std::string& column) const { return Text(column).empty() ? 0 : std::stof(Text(column)); }

private:
    std::ifstream file_;
    std::map<std::string, size_t> columns_;
    std::vector<std::string> cells_;
};

// The enumerator whose position `text` has among `names`.
template <typename Label>
std::optional<Label> ParseLabel(const std::string& text, std::initializer_list<std::string_view> names) {
    // The names must stand in the order of the enumerators: "child" is at position 1 and becomes
    // Age::kChild. Empty or unknown text gives no label.
    const auto* found = std::ranges::find(names, text);
    if (found == names.end()) return std::nullopt;
    return static_cast<Label>(found - names.begin());
}

Face ParseFace(const std::filesystem::path& folder, const Table& row) {
    Face face;
    face.file = folder / row.Text("file");
    // The folder that directly holds the photograph names the collection; Face::HasMargin depends
    // on this name.
    face.source = face.file.parent_path().filename().string();
    face.group = row.Text("group");
    face.age = ParseLabel<Age>(row.Text("age"), {"baby", "child", "adult"});
    face.gender = ParseLabel<Gender>(row.Text("gender"), {"male", "female"});
    face.yaw = row.Number("yaw");
    face.pitch = row.Number("pitch");
    face.roll = row.Number("roll");
    if (!row.Text("quality").empty()) face.quality = row.Number("quality");
    face.eyes = {{{row.Number("eye1_x"), row.Number("eye1_y")}, {row.Number("eye2_x"), row.Number("eye2_y")}}};
    // An empty x0 marks a face with reliable eyes only, and its points stay empty rather than
    // becoming 91 zeros.
    if (row.Text("x0").empty()) return face;
    for (int i = 0; i < kPointCount; ++i) {
        const std::string number = std::to_string(i);
        face.points.push_back({row.Number("x" + number), row.Number("y" + number)});
    }
    return face;
}

}  // namespace

std::vector<Face> ReadFaces(const std::filesystem::path& folder, Split split) {
    std::vector<Face> faces;
    for (Table table(folder / "faces.csv"); table.NextRow();) {
        if (table.Text("split") == NameOf(split)) faces.push_back(ParseFace(folder, table));
    }
    return faces;
}

std::vector<std::filesystem::path> ListBackgrounds(const std::filesystem::path& folder, Split split) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "backgrounds" / NameOf(split))) {
        files.push_back(entry.path());
    }
    // The order of directory iteration is unspecified; sorting makes it repeatable.
    std::ranges::sort(files);
    return files;
}

}  // namespace corpus
