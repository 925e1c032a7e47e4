#pragma once
// A procedural model as data: a list of coloured primitive parts placed in the model's own space
// (y up, the bottom of the model on y = 0, the front facing -z toward the incoming character).
// The same description builds the intact model (one child object per part) and the model in
// pieces (parts grouped into pieces; a part marked to shatter breaks into four chunks), so the
// pieces that fly apart always wear the colours of the object they came from.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace engine
{
class SceneObject;
class Transform;
class MeshRenderer;
}  // namespace engine

namespace TorvinSDKSlim::art
{
struct PartRecipe
{
    std::string name;
    std::shared_ptr<const engine::Mesh> mesh;
    engine::Vector3 position{0.0f};
    engine::Vector3 scale{1.0f};
    engine::Vector3 euler{0.0f};  // degrees
    engine::Color color{1.0f};
    bool unlit = false;
    // Pieces: parts with the same group fly as one piece; a negative group makes its own piece.
    int group = -1;
    // In pieces this part breaks into four chunks; chunks alternate with the inner colour.
    bool shatter = false;
    engine::Color inner{1.0f};
};

enum class eSmashLook
{
    Pieces,  // the intact model is hidden and its pieces fly apart
    Squash,  // the body is squashed by its blend shape and the rest follows it
};

struct ModelRecipe
{
    std::string name;
    eSmashLook look = eSmashLook::Pieces;
    // Index of the body part: the renderer that shows the object's state (tint, squash).
    int body = 0;
    std::vector<PartRecipe> parts;
    // Colour of the juice or crumbs of the smash effect.
    engine::Color juice{1.0f};
};

struct ModelBounds
{
    engine::Vector3 min{0.0f};
    engine::Vector3 max{0.0f};
    engine::Vector3 Center() const { return (min + max) * 0.5f; }
    engine::Vector3 Size() const { return max - min; }
};

// Box around every part (each part taken as its rotated, scaled unit cube).
ModelBounds BoundsOf(const ModelRecipe& i_Model);
ModelBounds BoundsOf(const PartRecipe& i_Part);

// One piece of a model in pieces: the parts it carries and the box they fill, both in model
// space.
struct PieceRecipe
{
    std::vector<PartRecipe> parts;
    ModelBounds bounds;
};
std::vector<PieceRecipe> PiecesOf(const ModelRecipe& i_Model);

// Builds the intact model under i_Parent: one child per part, named after it. Returns the body
// part's object. With eSmashLook::Squash the body carries a SkinnedMeshRenderer and every other
// part follows its squash.
engine::SceneObject& BuildModel(const ModelRecipe& i_Model, engine::Transform& i_Parent);
// Builds one child per piece under i_Parent ("Piece 0", "Piece 1", ...), each holding its parts'
// renderers where the model has them. A piece's origin is the centre of its box, so that the body
// the caller gives it turns about the piece itself; o_Bounds (when given) receives each piece's
// box around that origin, which is where its collider goes.
std::vector<engine::SceneObject*> BuildPieces(const ModelRecipe& i_Model, engine::Transform& i_Parent,
                                              std::vector<ModelBounds>* o_Bounds = nullptr);

// One coloured primitive as a child object; its colour is the renderer's tint, the material
// colour stays white.
engine::SceneObject& AddPart(engine::Transform& i_Parent, const PartRecipe& i_Part);
}  // namespace TorvinSDKSlim::art
