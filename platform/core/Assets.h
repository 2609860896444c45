#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "platform/fwd.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// Asset files nest objects, arrays and records no deeper than this.
inline constexpr int kMaxAssetNesting = 64;
/// The largest asset file read, in bytes; a larger one is refused before it is read.
inline constexpr std::uintmax_t kMaxAssetFileBytes = 16u << 20;

/// A bad asset file: the message names the file and the JSON path ("assets/scenes/Game.json:
/// /objects/3/components/0/speed: expected a number").
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The physics step a project may set, in seconds, and the longest frame it may simulate.
inline constexpr double kMinFixedTimestep = 1.0 / 1000.0;
inline constexpr double kMaxFixedTimestep = 1.0 / 10.0;
inline constexpr double kMaxDeltaTime = 1.0;
/// The strongest gravity a project may set, per axis, in m/s².
inline constexpr double kMaxGravity = 1e3;
/// Masses (kg) and sizes (m) of bodies and colliders in asset files.
inline constexpr double kMinBodyMeasure = 1e-4;
inline constexpr double kMaxBodyMeasure = 1e4;

/// Project settings from assets/project.json.
struct ProjectSettings {
    /// Layer names by number; an empty name is an unnamed layer.
    std::array<std::string, 32> layers{};
    /// The tags that objects may carry (SceneObject::tag), in the file's order.
    std::vector<std::string> tags;
    /// Seconds of game time per physics step (Engine::fixedDeltaTime at start-up).
    float fixedTimestep = 0.02f;
    /// The length of a game tick: input, frame events, frame tasks and tweens advance in ticks of
    /// this many seconds whatever the display's rate.
    float tickTimestep = 1.0f / 60.0f;
    /// The longest frame of game time the loop simulates; longer frames are cut to it.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Acceleration of every dynamic body, in m/s².
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Bit j of entry i: layers i and j collide. Symmetric.
    std::array<std::uint32_t, 32> collisionMasks{};
    /// Whether ray casts hit trigger volumes.
    bool queriesHitTriggers = true;
    /// Passes of the physics solver a step (see PhysicsSettings).
    int solverIterations = 7;
    /// Relative speed below which contacts do not bounce.
    float bounceThreshold = 2.0f;
    ///@{
    /// Reference resolution of screen canvases, and the default window size, in pixels.
    int referenceWidth = 1080;
    int referenceHeight = 1920;
    ///@}
    /// Where the analytics outbox is uploaded (an HTTP or HTTPS URL); empty: it stays on the device.
    std::string analyticsUrl;

    /// The game's own on/off settings by name ("switches" in the file).
    std::map<std::string, bool, std::less<>> switches;

    /// The defaults of a project without a settings file: every layer collides with every other.
    ProjectSettings();
    /// A switch of the game's, or `fallback` when the file does not set it.
    [[nodiscard]] bool Switch(std::string_view name, bool fallback) const {
        auto it = switches.find(name);
        return it == switches.end() ? fallback : it->second;
    }
    /// The layer with this name, or -1.
    [[nodiscard]] int NameToLayer(std::string_view name) const;
    /// Whether bodies on layers `a` and `b` collide; false for a layer outside 0 to 31.
    [[nodiscard]] bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((collisionMasks[a] >> b) & 1u);
    }
    /// Sets whether layers `a` and `b` collide, both ways round; bodies made later follow it.
    void SetLayersCollide(int a, int b, bool collide);

    /// Reads a settings file; throws AssetError naming the file and the JSON path.
    static ProjectSettings Load(const std::string& path);
};

/// Layer lookups as game code calls them (on the current engine's settings).
struct LayerMask {
    /// The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, empty for an unnamed one or a number outside 0 to 31.
    static std::string LayerToName(int layer);
    /// The mask of the named layers (names that no layer has add nothing).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

/// Loads the files under assets/: scenes, templates and shared assets (pictures, clips, meshes),
/// each once. Paths are relative to the assets folder and may not leave it.
class AssetStore {
  public:
    /// A store for the assets folder at `root`; reads its project.json now (throws AssetError).
    explicit AssetStore(std::string root);
    ~AssetStore();

    /// The assets folder as given.
    [[nodiscard]] const std::string& root() const { return _root; }
    /// The project settings of assets/project.json (the defaults when there is none).
    [[nodiscard]] const ProjectSettings& settings() const { return _settings; }
    /// The full path of a file below the assets folder; throws AssetError for a path that is
    /// absolute, climbs out with "..", or resolves (through links) outside the folder.
    [[nodiscard]] std::string Resolve(std::string_view relative) const;
    /// Whether a regular file is at this path below the assets folder (false for a path Resolve
    /// refuses).
    [[nodiscard]] bool Exists(std::string_view relative) const;
    ///@{
    /// The whole file at this path below the assets folder; throws AssetError naming it when it is
    /// missing, unreadable, larger than kMaxAssetFileBytes or outside the folder.
    [[nodiscard]] std::string ReadText(std::string_view relative) const;
    [[nodiscard]] std::vector<std::uint8_t> ReadBytes(std::string_view relative) const;
    ///@}

    /// The template loaded from assets/templates/NAME.json: an inactive object tree outside every
    /// scene. Loaded at first use; throws AssetError.
    SceneObject& Template(const std::string& name);
    /// Whether assets/templates/NAME.json exists (NAME a plain file name).
    [[nodiscard]] bool HasTemplate(const std::string& name) const;
    /// Builds assets/scenes/NAME.json into an empty scene; throws AssetError.
    void BuildScene(const std::string& name, Scene& into);
    /// Makes the scene NAME a load error when none of its active objects holds a component of the
    /// named type: for a one-instance component that other code reaches without a check.
    static void RequireComponent(const std::string& scene, const std::string& typeName);
    /// Whether assets/scenes/NAME.json exists (NAME a plain file name).
    [[nodiscard]] bool HasScene(const std::string& name) const;
    /// Builds objects from a JSON text (tests and tools); `file` names it in errors.
    void BuildFromText(const std::string& text, const std::string& file, Scene& into);

    /// A shared asset of type T at a path, made once by `load` and kept.
    template <class T>
    std::shared_ptr<T> Cached(const std::string& path, const std::function<std::shared_ptr<T>()>& load) {
        auto key = std::make_pair(std::type_index(typeid(T)), path);
        auto it = _cache.find(key);
        if (it != _cache.end()) return std::any_cast<std::shared_ptr<T>>(it->second);
        auto value = load();
        _cache.emplace(key, value);
        return value;
    }
    /// Drops every loaded template and shared asset, so the next use reads the files again (live
    /// reload). Objects made from them keep what they hold.
    void Forget();
    /// The name of the loaded template whose root object is called `objectName` (copies keep the
    /// name), or empty.
    [[nodiscard]] std::string TemplateNamed(const std::string& objectName) const;
    /// Reads assets/project.json again; throws AssetError and keeps the settings in force when it is bad.
    void ReloadSettings();

    /// Registers a shared asset made in code (generated pictures, synthesised clips).
    template <class T>
    void Put(const std::string& path, std::shared_ptr<T> value) {
        _cache[std::make_pair(std::type_index(typeid(T)), path)] = std::move(value);
    }

  private:
    std::string _root;
    // The real path of the folder, found at the first look-up after it exists.
    mutable std::string _canonicalRoot;
    /// Lists every regular file below the folder once; false when it cannot be used (a link in
    /// the folder, whose targets are then checked path by path, or a folder that cannot be read).
    bool Listed() const;
    // The full paths of the regular files below the folder, read once a store (one read of each
    // directory instead of a stat for every part of every path looked up).
    enum class Listing { NotYet, Listed, Unusable };
    mutable Listing _listing = Listing::NotYet;
    mutable std::unordered_set<std::string> _files;
    ProjectSettings _settings;
    std::map<std::string, std::unique_ptr<SceneObject>> _templates;
    std::vector<std::string> _loadingTemplates;
    std::map<std::pair<std::type_index, std::string>, std::any> _cache;
    friend class SceneLoader;
};

}  // namespace Pelk
