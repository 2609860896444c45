#pragma once

// The engine layer's public types, declared, for headers that name them without needing them whole.

#include <cstdint>

namespace Pelk {

// Math.
struct Color;
struct Quaternion;
struct Ray;
struct Vector2;
struct Vector3;
struct Vector3Int;

// Objects, scenes and assets.
class AssetStore;
class Component;
struct ComponentType;
enum class ComponentEvent : std::uint32_t;
struct EngineContext;
class FieldVisitor;
class FrameTask;
struct FrameClock;
class Lifetime;
class Log;
class Object;
struct ProjectSettings;
class Random;
template <class T>
class Ref;
class Scene;
class SceneObject;
struct SceneOptions;
class StateTable;
class TaskScheduler;
class Transform;

// The frame loop.
class Engine;
class EngineModule;
struct EngineOptions;

// Input and tweens.
class Input;
struct Recording;
class Tween;
class TweenSystem;

// Physics.
class Collider;
struct Contact;
class Joint;
class PhysicsWorld;
struct RaycastHit;
class Rigidbody;

// Drawing and UI.
class Camera;
struct CameraView;
class Canvas;
struct DrawList;
class FontMetrics;
class LabelShield;
class LineRenderer;
class Material;
class Mesh;
class MeshRenderer;
class ParticleBurst;
class RectLayout;
class RenderBackend;
class Renderer;
class SkinnedMeshRenderer;
class Sprite;
class TextLabel;
class UiButton;
struct UiDrawList;
class UiGraphic;
class UiGroup;
class UiImage;
class UiText;

// Audio and services.
class AudioClip;
class AudioDevice;
class AudioMixer;
class AudioSource;
class AnalyticsUploader;

// The window and the debug overlay.
class DebugOverlay;
class LevelEditor;
class OverlayWindow;
class Window;

}  // namespace Pelk
