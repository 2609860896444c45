/*
 * Serves a game's assets from one root folder: settings, raw files, templates and scenes. Reads by
 * relative path pass through Resolve, which refuses paths that lead out of the root, and then
 * through ReadAssetFile, which enforces the size limit. Templates are built once and cached by
 * name; building one can load others in turn, so _loadingTemplates holds the chain in progress.
 * Scenes are built anew on each call and then checked for the component types registered for them.
 * The folder listing and the caches last until Forget.
 */
#include "platform/core/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/EngineContext.h"
#include "platform/core/JsonText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/internal/SceneLoader.h"

namespace Pelk {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A whole asset file, refused before reading when it is not a regular file or is over the limit
// (a stray 1 GB file must not be read into memory).
std::string ReadAssetFile(const std::string& path, const std::string& shown) {
    // One open, one fstat of what was opened and the reads: no look-up of the path before it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) throw AssetError(shown + ": cannot be read (not a regular file)");
        throw AssetError(shown + ": cannot be read (" + std::generic_category().message(errno) + ")");
    }
    // Closes the descriptor on each way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw AssetError(shown + ": cannot be read");
    if (!S_ISREG(st.st_mode)) throw AssetError(shown + ": cannot be read (not a regular file)");
    auto tooLarge = [&](std::uintmax_t bytes) {
        return AssetError(shown + ": " + std::to_string(bytes) + " bytes, over the limit of " +
                          std::to_string(kMaxAssetFileBytes) + " bytes for an asset file");
    };
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > kMaxAssetFileBytes) throw tooLarge(size);
    // At most one byte past the limit, in case the file grew since its size was taken.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        // The buffer starts one byte larger than the stated size, so a file that has not grown
        // needs no resize: for 100 bytes it holds 101, the first read can bring all 100, and the
        // next finds the end of the file.
        if (got == text.size()) {
            // The buffer is full at one byte over the limit, so the file is too large; the check
            // after the loop throws.
            if (text.size() > kMaxAssetFileBytes) break;
            text.resize(std::min<std::size_t>(text.size() + 4096, kMaxAssetFileBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            // A signal came before any data did, so the same read is tried again.
            if (errno == EINTR) continue;
            throw AssetError(shown + ": cannot be read");
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (text.size() > kMaxAssetFileBytes) throw tooLarge(text.size());
    return text;
}

}  // namespace

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    // Each layer collides with all 32, itself included, until a pair is switched off.
    collisionMasks.fill(0xFFFFFFFFu);
}

// Layers without a name hold an empty string, so an empty name is refused here instead of matching
// the first of them. When two layers share a name, the lower number wins.
int ProjectSettings::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layers[i] == name) return i;
    return -1;
}

// Keeps the masks symmetric, so either layer's mask gives the same answer for a pair. Switching
// off 13 and 15 clears bit 15 in mask 13 and bit 13 in mask 15.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("layers are numbered 0 to 31");
    if (collide) {
        collisionMasks[a] |= 1u << b;
        collisionMasks[b] |= 1u << a;
    } else {
        collisionMasks[a] &= ~(1u << b);
        collisionMasks[b] &= ~(1u << a);
    }
}

namespace {

// Reads project.json's values, each refusal naming the file and the place in it.
struct SettingsReader {
    const std::string& path;
    ProjectSettings& s;

    [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
        throw AssetError(path + ": " + at + ": " + what);
    }
    // A number as the float it is kept in, within [lo, hi].
    float Number(const json& j, const std::string& at, double lo, double hi) const {
        if (!j.is_number()) Fail(at, "expected a number");
        auto f = static_cast<float>(j.get<double>());
        // The range is checked on the narrowed value, since that is the one kept. The isfinite
        // test is needed because NaN would pass both comparisons.
        if (!std::isfinite(f) || f < lo || f > hi) {
            char range[96];
            std::snprintf(range, sizeof range, "expected a number from %g to %g", lo, hi);
            Fail(at, range);
        }
        return f;
    }
    int Whole(const json& j, const std::string& at, std::int64_t lo, std::int64_t hi) const {
        // Large unsigned values are refused before the signed comparison: one above the int64
        // range could turn negative there and be judged by the wrong value.
        bool ok = j.is_number_integer() && !(j.is_number_unsigned() && j.get<std::uint64_t>() > 1u << 31);
        if (ok) ok = j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
        if (!ok) Fail(at, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int>(j.get<std::int64_t>());
    }
    // Accepts a number from 0 to 31 whether or not that layer has a name; a name is looked up
    // among the layers as set so far, built-in ones included.
    int LayerOf(const json& j, const std::string& at) const {
        if (j.is_number_integer()) return Whole(j, at, 0, 31);
        if (!j.is_string()) Fail(at, "expected a layer number or name");
        int v = s.NameToLayer(j.get<std::string>());
        if (v < 0) Fail(at, "no layer is named \"" + j.get<std::string>() + "\"");
        return v;
    }
    // {"3": "Finished", ...}: names by number; the built-in names stay unless replaced.
    void LayerNames(const json& value, const std::string& at) const {
        if (!value.is_object()) Fail(at, "expected an object of layer names by number");
        for (auto& [num, name] : value.items()) {
            // n stays -1 unless stoi uses up the whole key: "3x" parses as 3 but uses one
            // character of two, and "abc" makes stoi throw. Both then fail the range check, which
            // names the key.
            int n = -1;
            try {
                std::size_t used = 0;
                n = std::stoi(num, &used);
                if (used != num.size()) n = -1;
            } catch (const std::exception&) {
            }
            if (n < 0 || n > 31) Fail(at + "/" + num, "layer numbers are 0 to 31");
            if (!name.is_string()) Fail(at + "/" + num, "expected a name");
            s.layers[static_cast<std::size_t>(n)] = name.get<std::string>();
        }
    }
    // Pairs of layers (numbers or names) that never touch: [["Finished", "Ground"], [13, 15]].
    void IgnoredPairs(const json& value, const std::string& at) const {
        if (!value.is_array()) Fail(at, "expected an array of layer pairs");
        for (std::size_t i = 0; i < value.size(); ++i) {
            const json& pair = value[i];
            std::string pat = at + "/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2) Fail(pat, "expected a pair of layers");
            // Naming one layer twice is allowed and stops objects of that layer from touching each
            // other.
            s.SetLayersCollide(LayerOf(pair[0], pat + "/0"), LayerOf(pair[1], pat + "/1"), false);
        }
    }
    // {"aimGuide": false}: the game's own on/off settings.
    void Switches(const json& value, const std::string& at) const {
        if (!value.is_object()) Fail(at, "expected an object of switches by name");
        for (auto& [name, on] : value.items()) {
            if (!on.is_boolean()) Fail(at + "/" + name, "expected a boolean");
            s.switches[name] = on.get<bool>();
        }
    }
    // Applies one top-level key of the file. Keys that the file leaves out keep the defaults of
    // ProjectSettings, while an unknown key is an error, so a misspelt setting does not pass
    // unnoticed.
    void Setting(const std::string& key, const json& value) const {
        std::string at = "/" + key;
        if (key == "layers") {
            LayerNames(value, at);
        } else if (key == "tags") {
            if (!value.is_array()) Fail(at, "expected an array of names");
            for (auto& t : value) {
                if (!t.is_string()) Fail(at, "expected an array of names");
                s.tags.push_back(t.get<std::string>());
            }
        } else if (key == "fixedTimestep") {
            s.fixedTimestep = Number(value, at, kMinFixedTimestep, kMaxFixedTimestep);
        } else if (key == "tickTimestep") {
            s.tickTimestep = Number(value, at, kMinFixedTimestep, kMaxFixedTimestep);
        } else if (key == "maximumDeltaTime") {
            s.maximumDeltaTime = Number(value, at, kMinFixedTimestep, kMaxDeltaTime);
        } else if (key == "gravity") {
            if (!value.is_array() || value.size() != 3) Fail(at, "expected [x, y, z]");
            s.gravity = {Number(value[0], at + "/0", -kMaxGravity, kMaxGravity),
                         Number(value[1], at + "/1", -kMaxGravity, kMaxGravity),
                         Number(value[2], at + "/2", -kMaxGravity, kMaxGravity)};
        } else if (key == "queriesHitTriggers") {
            if (!value.is_boolean()) Fail(at, "expected a boolean");
            s.queriesHitTriggers = value.get<bool>();
        } else if (key == "solverIterations") {
            s.solverIterations = Whole(value, at, 1, 255);
        } else if (key == "bounceThreshold") {
            s.bounceThreshold = Number(value, at, 0.0, kMaxGravity);
        } else if (key == "referenceResolution") {
            if (!value.is_array() || value.size() != 2) Fail(at, "expected [width, height] in whole pixels");
            s.referenceWidth = Whole(value[0], at + "/0", 1, 65535);
            s.referenceHeight = Whole(value[1], at + "/1", 1, 65535);
        } else if (key == "analyticsUrl") {
            if (!value.is_string()) Fail(at, "expected a URL");
            s.analyticsUrl = value.get<std::string>();
        } else if (key == "ignoreCollisions") {
            IgnoredPairs(value, at);
        } else if (key == "switches") {
            Switches(value, at);
        } else {
            Fail(at, "unknown setting");
        }
    }
};

}  // namespace

ProjectSettings ProjectSettings::Load(const std::string& path) {
    json doc = ParseAssetJson(ReadAssetFile(path, path), path);
    ProjectSettings s;
    SettingsReader reader{path, s};
    if (!doc.is_object()) reader.Fail("/", "expected an object");
    // Layer names first: the collision pairs may name them.
    if (doc.contains("layers")) reader.Setting("layers", doc["layers"]);
    for (auto& [key, value] : doc.items())
        if (key != "layers") reader.Setting(key, value);
    return s;
}

int LayerMask::NameToLayer(std::string_view name) {
    return EngineContext::Current().settings->NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return EngineContext::Current().settings->layers[static_cast<std::size_t>(layer)];
}

// Names that no layer has are skipped without an error. With the default names, "Water" and "UI"
// give bits 4 and 5, a mask of 48.
std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

// Without a project.json the default settings stay; one that is present but not valid makes the
// constructor throw.
AssetStore::AssetStore(std::string root) : _root(std::move(root)) {
    std::string projectFile = _root + "/project.json";
    if (!_root.empty() && std::filesystem::exists(projectFile))
        _settings = ProjectSettings::Load(projectFile);
}
AssetStore::~AssetStore() = default;

// Turns a path relative to the root into a full one without requiring that a file is there. It has
// three ways, cheapest first: joining the names when the listing met no link, walking the parts
// when the listing is unusable, and resolving the whole path when the walk meets a link or the
// root is not a directory.
std::string AssetStore::Resolve(std::string_view relative) const {
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        throw AssetError("the asset path \"" + std::string(relative) + "\" must be relative to assets/");
    if (_root.empty())
        throw AssetError("no assets folder was given to read \"" + std::string(relative) + "\" from");
    // Whole parts are compared, so "a..b" is accepted as a name while "a/../b" is refused.
    for (auto& part : rel)
        if (part == "..") throw AssetError("the asset path \"" + std::string(relative) + "\" leaves assets/");
    // Links inside assets/ may not point outside it either. Without a link below the folder the
    // path is the folder's real path and the relative one: one lstat a part instead of resolving
    // every part of the whole path (a readlink and a stat each), for every asset read.
    std::error_code ec;
    // Worked out once and kept, even across Forget. While the root is not yet a directory, each
    // call tries again.
    if (_canonicalRoot.empty()) {
        fs::path real = fs::weakly_canonical(_root, ec);
        if (!ec && fs::is_directory(real, ec)) _canonicalRoot = real.string();
    }
    if (!_canonicalRoot.empty()) {
        if (Listed()) return (fs::path(_canonicalRoot) / rel).lexically_normal().string();
        fs::path at(_canonicalRoot);
        bool link = false;
        for (const auto& part : rel) {
            if (part.empty() || part == ".") continue;
            at /= part;
            fs::file_status st = fs::symlink_status(at, ec);
            if (ec || !fs::exists(st)) break;  // nothing further down can be a link
            if (fs::is_symlink(st)) {
                link = true;
                break;
            }
        }
        if (!link) return (fs::path(_canonicalRoot) / rel).lexically_normal().string();
    }
    fs::path root = fs::weakly_canonical(_root, ec);
    fs::path full = fs::weakly_canonical(fs::path(_root) / rel, ec);
    // The path lies inside when all parts of root match the start of full. Comparing parts instead
    // of characters keeps /data/assets2 from counting as inside /data/assets.
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end()) throw AssetError("the asset path \"" + std::string(relative) + "\" leaves assets/");
    return full.string();
}

// Lists the files below the root on the first call and remembers the outcome, failure included,
// until Forget. A single link makes the listing unusable, because a joined path could then lead
// elsewhere.
bool AssetStore::Listed() const {
    if (_listing != Listing::NotYet) return _listing == Listing::Listed;
    // Set before the walk, so each early return below leaves the listing marked as unusable.
    _listing = Listing::Unusable;
    std::error_code ec;
    std::unordered_set<std::string> files;
    // The entries' types come with the directory reads: no stat a file.
    for (fs::recursive_directory_iterator it(_canonicalRoot, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) return false;
        // Stored in the same normal form that Resolve returns, so that Exists can find a path by
        // plain string comparison.
        if (it->is_regular_file(ec)) files.insert(it->path().lexically_normal().string());
    }
    if (ec) return false;
    _files = std::move(files);
    _listing = Listing::Listed;
    return true;
}

// A path that Resolve refuses counts as not there instead of throwing. Resolve has to run first,
// since it may build the listing that is read next. With a listing in use, a file created later is
// not seen until Forget.
bool AssetStore::Exists(std::string_view relative) const {
    try {
        std::string full = Resolve(relative);
        if (_listing == Listing::Listed) return _files.count(full) > 0;
        return fs::is_regular_file(full);
    } catch (const AssetError&) {
        return false;
    }
}

// Errors from the read show the path as assets/ and the relative part, not the full path on disk.
std::string AssetStore::ReadText(std::string_view relative) const {
    return ReadAssetFile(Resolve(relative), "assets/" + std::string(relative));
}

std::vector<std::uint8_t> AssetStore::ReadBytes(std::string_view relative) const {
    std::string text = ReadText(relative);
    return {text.begin(), text.end()};
}

namespace {
// Template and scene names become part of a file name, so separators and the two dot names are
// refused: "ui/menu" is not a plain name.
bool PlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}
}  // namespace

// Destroys the cached templates, so a reference that Template returned earlier must not be used
// after this. The settings stay as they are until ReloadSettings.
void AssetStore::Forget() {
    _templates.clear();
    _cache.clear();
    // Files may have come or gone too: list them again at the next look-up.
    _listing = Listing::NotYet;
    _files.clear();
}

// Searches by the object's own name, which may differ from the file name it is cached under. Only
// templates loaded so far are found; an empty string means none matched.
std::string AssetStore::TemplateNamed(const std::string& objectName) const {
    for (const auto& [name, obj] : _templates)
        if (obj && obj->name == objectName) return name;
    return {};
}

// The current settings stay when the file is gone, and also when Load throws, since the assignment
// happens only after a complete load.
void AssetStore::ReloadSettings() {
    std::string projectFile = _root + "/project.json";
    if (!_root.empty() && std::filesystem::exists(projectFile))
        _settings = ProjectSettings::Load(projectFile);
}

bool AssetStore::HasTemplate(const std::string& name) const {
    return PlainName(name) && Exists("templates/" + name + ".json");
}

bool AssetStore::HasScene(const std::string& name) const {
    return PlainName(name) && Exists("scenes/" + name + ".json");
}

SceneObject& AssetStore::Template(const std::string& name) {
    if (auto it = _templates.find(name); it != _templates.end()) return *it->second;
    if (!PlainName(name)) throw AssetError("\"" + name + "\" is not a template name");
    std::string rel = "templates/" + name + ".json";
    // A name stays on this list while its file is being built. If a names b and b names a, the
    // second request for a finds it here and throws instead of recursing without end.
    if (std::find(_loadingTemplates.begin(), _loadingTemplates.end(), name) != _loadingTemplates.end())
        throw AssetError("assets/" + rel + ": the template contains itself");
    if (!Exists(rel)) throw AssetError("there is no template \"" + name + "\" (assets/" + rel + ")");
    // Each template named inside another is loaded inside its loading: a chain of them is bounded.
    if (_loadingTemplates.size() >= static_cast<std::size_t>(kMaxAssetNesting))
        throw AssetError("assets/" + rel + ": templates name templates deeper than " +
                         std::to_string(kMaxAssetNesting) + " levels");
    _loadingTemplates.push_back(name);
    std::unique_ptr<SceneObject> obj;
    try {
        SceneLoader loader(*this, "assets/" + rel);
        obj = loader.LoadTemplate(ReadText(rel));
    } catch (...) {
        // The name must come off on failure too, or the next attempt would be reported as a
        // template that contains itself.
        _loadingTemplates.pop_back();
        throw;
    }
    _loadingTemplates.pop_back();
    // Moving the unique_ptr into the map leaves the object at its address, so the reference stays
    // valid for as long as the cache holds the template.
    SceneObject& ref = *obj;
    _templates.emplace(name, std::move(obj));
    return ref;
}

namespace {

// One table serves the whole program, whichever store asks. As a local static it is built on first
// use, so it is ready even for calls made during static initialisation.
std::map<std::string, std::vector<std::string>>& RequiredComponents() {
    static std::map<std::string, std::vector<std::string>> required;
    return required;
}

// Searches depth first and leaves out everything below an inactive object, even children that are
// active themselves. The type name must match exactly.
bool HoldsActive(const SceneObject& obj, const std::string& typeName) {
    if (!obj.activeSelf()) return false;
    for (const auto& c : obj.components())
        if (c->componentType().name == typeName) return true;
    for (const auto& child : obj.children())
        if (HoldsActive(*child, typeName)) return true;
    return false;
}

}  // namespace

// Adds to what the scene already needs; a type registered twice is kept once. The needs are
// checked at the end of BuildScene, so they must be registered before it runs.
void AssetStore::RequireComponent(const std::string& scene, const std::string& typeName) {
    std::vector<std::string>& types = RequiredComponents()[scene];
    if (std::find(types.begin(), types.end(), typeName) == types.end()) types.push_back(typeName);
}

// Builds the scene first and checks its required components last, because the check searches the
// finished roots. If that check throws, the objects already adopted stay in `into`. Roots that
// `into` held beforehand count towards the check as well.
void AssetStore::BuildScene(const std::string& name, Scene& into) {
    if (!HasScene(name))
        throw AssetError("there is no scene \"" + name + "\" (assets/scenes/" + name + ".json)");
    std::string rel = "scenes/" + name + ".json";
    std::string text = ReadText(rel);
    // The templates and JSON assets it names are parsed on worker threads while it is built.
    PrefetchNamedAssets(*this, text);
    BuildFromText(text, "assets/" + rel, into);
    auto required = RequiredComponents().find(name);
    // A scene with no registered needs is complete here.
    if (required == RequiredComponents().end()) return;
    for (const std::string& type : required->second) {
        bool held = std::any_of(into.roots().begin(), into.roots().end(),
                                [&](const auto& root) { return HoldsActive(*root, type); });
        if (!held)
            throw AssetError("assets/" + rel + ": /objects: no active object has a " + type +
                             ", which this scene needs");
    }
}

void AssetStore::BuildFromText(const std::string& text, const std::string& file, Scene& into) {
    SceneLoader loader(*this, file);
    // LoadScene finishes before the first root is adopted, so when it throws, none of this text's
    // roots has been handed to the scene.
    for (auto& root : loader.LoadScene(text)) into.Adopt(std::move(root));
}

}  // namespace Pelk
