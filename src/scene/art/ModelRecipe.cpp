/*
 * Turns a model recipe into scene objects, either as an intact model or as separate pieces.
 * BuildModel creates the body first and then the other parts through AddPart, adding squash
 * followers where the look asks for them. For pieces, PiecesOf first works purely on data,
 * splitting, grouping and boxing the parts, and BuildPieces then makes objects from that list. The
 * recipe is never changed, so one recipe can serve both builds.
 */
#include "scene/art/ModelRecipe.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "scene/art/SquashFollower.h"

namespace TorvinSDKSlim::art
{
namespace
{
using engine::Vector3;

// The four chunks of a shattered part: halves along the part's two longest axes.
std::array<PartRecipe, 4> Shatter(const PartRecipe& i_Part)
{
    // Sorts the axis indices by scale, largest first, so axes[2] is the direction that isn't
    // split. Equal scales may come out in either order. The plate, scaled 0.8 by 0.05 by 0.8,
    // splits along x and z.
    std::array<int, 3> axes{0, 1, 2};
    std::sort(axes.begin(), axes.end(), [&](int a, int b) { return i_Part.scale[a] > i_Part.scale[b]; });
    const int u = axes[0];
    const int v = axes[1];
    const engine::Quaternion rotation = engine::EulerDegrees(i_Part.euler);

    std::array<PartRecipe, 4> chunks;
    for (int i = 0; i < 4; ++i)
    {
        PartRecipe chunk = i_Part;
        chunk.name = i_Part.name + " Chunk " + std::to_string(i);
        chunk.shatter = false;
        chunk.group = -1;
        Vector3 offset{0.0f};
        // Bits 0 and 1 of i pick the side along each split axis. Centres sit a quarter of the size
        // from the middle and chunks are 0.55 of it long, so with a unit mesh they span -0.025 to
        // 0.525 of the size and overlap slightly instead of leaving a gap.
        offset[u] = (i & 1 ? 0.25f : -0.25f) * i_Part.scale[u];
        offset[v] = (i & 2 ? 0.25f : -0.25f) * i_Part.scale[v];
        // The offset is measured along the part's own axes, so it is rotated before being added;
        // the chunk keeps the part's euler from the copy.
        chunk.position = i_Part.position + rotation * offset;
        chunk.scale[u] = i_Part.scale[u] * 0.55f;
        chunk.scale[v] = i_Part.scale[v] * 0.55f;
        chunk.scale[axes[2]] = i_Part.scale[axes[2]] * 0.9f;
        // Neighbouring chunks show the outside and the inside in turn.
        chunk.color = ((i ^ (i >> 1)) & 1) != 0 ? i_Part.inner : i_Part.color;
        chunks[static_cast<std::size_t>(i)] = chunk;
    }
    return chunks;
}
}  // namespace

// Takes the corners of the mesh's box, or of a unit cube without a mesh, through scale, rotation
// and position. For a rotated round part the result can be larger than the visible shape, as it
// boxes the turned box.
ModelBounds BoundsOf(const PartRecipe& i_Part)
{
    const engine::Bounds local =
        i_Part.mesh ? i_Part.mesh->GetBounds() : engine::Bounds{Vector3(-0.5f), Vector3(0.5f)};
    const engine::Quaternion rotation = engine::EulerDegrees(i_Part.euler);
    ModelBounds bounds{Vector3(1e9f), Vector3(-1e9f)};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 p{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                        (corner & 4) ? local.max.z : local.min.z};
        const Vector3 world = i_Part.position + rotation * (p * i_Part.scale);
        bounds.min = glm::min(bounds.min, world);
        bounds.max = glm::max(bounds.max, world);
    }
    return bounds;
}

ModelBounds BoundsOf(const ModelRecipe& i_Model)
{
    // Without this an empty model would return the inside-out starting box; it gets a zero-sized
    // box at the origin instead.
    if (i_Model.parts.empty())
    {
        return {};
    }
    ModelBounds bounds{Vector3(1e9f), Vector3(-1e9f)};
    for (const PartRecipe& part : i_Model.parts)
    {
        const ModelBounds b = BoundsOf(part);
        bounds.min = glm::min(bounds.min, b.min);
        bounds.max = glm::max(bounds.max, b.max);
    }
    return bounds;
}

// Pieces come out in the order their first part appears in the recipe, and BuildPieces names them
// by that index. Shattering is tested before grouping, so a shattered part ignores its group.
// ToyCar gives 8 pieces: body, cabin with roof, four wheels and two lights.
std::vector<PieceRecipe> PiecesOf(const ModelRecipe& i_Model)
{
    std::vector<PieceRecipe> pieces;
    // Holds indices, not pointers, because pieces may move in memory as the vector grows.
    std::vector<std::pair<int, std::size_t>> groupToPiece;
    auto addToPiece = [&](PieceRecipe& io_Piece, const PartRecipe& i_Part)
    { io_Piece.parts.push_back(i_Part); };

    for (const PartRecipe& part : i_Model.parts)
    {
        if (part.shatter)
        {
            for (const PartRecipe& chunk : Shatter(part))
            {
                PieceRecipe piece;
                addToPiece(piece, chunk);
                pieces.push_back(std::move(piece));
            }
            continue;
        }
        if (part.group < 0)
        {
            PieceRecipe piece;
            addToPiece(piece, part);
            pieces.push_back(std::move(piece));
            continue;
        }
        auto it = std::find_if(groupToPiece.begin(), groupToPiece.end(),
                               [&](const auto& i_Entry) { return i_Entry.first == part.group; });
        if (it == groupToPiece.end())
        {
            groupToPiece.emplace_back(part.group, pieces.size());
            pieces.emplace_back();
            addToPiece(pieces.back(), part);
        }
        else
        {
            addToPiece(pieces[it->second], part);
        }
    }

    // Boxes are computed only now, since a group can gain parts until the whole recipe has been
    // read.
    for (PieceRecipe& piece : pieces)
    {
        piece.bounds = {Vector3(1e9f), Vector3(-1e9f)};
        for (const PartRecipe& part : piece.parts)
        {
            const ModelBounds b = BoundsOf(part);
            piece.bounds.min = glm::min(piece.bounds.min, b.min);
            piece.bounds.max = glm::max(piece.bounds.max, b.max);
        }
    }
    return pieces;
}

engine::SceneObject& AddPart(engine::Transform& i_Parent, const PartRecipe& i_Part)
{
    engine::SceneObject& object = engine::Engine::Current().CreateObject(i_Part.name, &i_Parent);
    engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition(i_Part.position);
    transform.SetLocalRotation(engine::EulerDegrees(i_Part.euler));
    transform.SetLocalScale(i_Part.scale);
    // The authored colour is the tint: game code writes the material colour (white at rest, red on
    // a miss) and the tint keeps the part's own colour under it.
    engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>(i_Part.mesh);
    renderer.SetTint(i_Part.color);
    if (i_Part.unlit)
    {
        renderer.SetShading(engine::eShading::Unlit);
    }
    return object;
}

// Needs at least one part. The others become siblings of the body, not its children, so the squash
// reaches them only through their followers.
engine::SceneObject& BuildModel(const ModelRecipe& i_Model, engine::Transform& i_Parent)
{
    engine::SceneObject* bodyObject = nullptr;
    engine::SkinnedMeshRenderer* body = nullptr;
    // An index outside the list is pulled to the nearest valid one: 9 in a model of 3 parts
    // becomes 2.
    const std::size_t bodyIndex =
        static_cast<std::size_t>(std::clamp(i_Model.body, 0, int(i_Model.parts.size()) - 1));

    // The body comes first so that it is the first renderer found below the model.
    const PartRecipe& bodyPart = i_Model.parts[bodyIndex];
    if (i_Model.look == eSmashLook::Squash)
    {
        engine::SceneObject& object = engine::Engine::Current().CreateObject(bodyPart.name, &i_Parent);
        object.GetTransform().SetLocalPosition(bodyPart.position);
        object.GetTransform().SetLocalScale(bodyPart.scale);
        body = &object.AddComponent<engine::SkinnedMeshRenderer>(bodyPart.mesh);
        body->SetTint(bodyPart.color);
        bodyObject = &object;
    }
    else
    {
        bodyObject = &AddPart(i_Parent, bodyPart);
    }

    for (std::size_t i = 0; i < i_Model.parts.size(); ++i)
    {
        if (i == bodyIndex)
        {
            continue;
        }
        const PartRecipe& part = i_Model.parts[i];
        engine::SceneObject& object = AddPart(i_Parent, part);
        if (body != nullptr)
        {
            object.AddComponent<SquashFollower>(*body, part.position, part.scale);
        }
    }
    return *bodyObject;
}

std::vector<engine::SceneObject*> BuildPieces(const ModelRecipe& i_Model, engine::Transform& i_Parent,
                                              std::vector<ModelBounds>* o_Bounds)
{
    std::vector<engine::SceneObject*> objects;
    const std::vector<PieceRecipe> pieces = PiecesOf(i_Model);
    objects.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        engine::SceneObject& piece =
            engine::Engine::Current().CreateObject("Piece " + std::to_string(i), &i_Parent);
        // The piece's origin, which is its body's centre of mass, is the middle of its box: a
        // piece turns about itself and comes to rest on its face, not about the model's foot.
        const engine::Vector3 centre = pieces[i].bounds.Center();
        piece.GetTransform().SetLocalPosition(centre);
        if (o_Bounds != nullptr)
        {
            // Appended without clearing, so entry i matches returned object i only when the caller
            // passes an empty vector. A box from y 0.2 to 0.6 is stored as -0.2 to 0.2.
            o_Bounds->push_back(ModelBounds{pieces[i].bounds.min - centre, pieces[i].bounds.max - centre});
        }
        // Copied by value because the position is shifted below. The piece object is given no
        // rotation or scale, so subtracting the centre keeps the part where the model had it.
        for (PartRecipe part : pieces[i].parts)
        {
            part.position -= centre;
            AddPart(piece.GetTransform(), part);
        }
        objects.push_back(&piece);
    }
    return objects;
}
}  // namespace TorvinSDKSlim::art
