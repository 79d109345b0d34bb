// The world editor's clouds: the cloud window's list of presets or records, the box preview and
// the cloud records with their live clouds.
#include "editor/WorldEditor.h"

#include "data/WorldStruct.h"
#include "editor/EditorAsset.h"
#include "editor/EditorWorldServices.h"
#include "sky/Cloud.h"
#include "sky/CloudShape.h"

#include <string>

namespace {
// Angles are kept in degrees here and in the records; fromEuler gets radians, so 90 becomes about
// 1.571.
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
} // namespace

// Here the position comes from the tool, so it goes to the window's fields; setCloudPosition is
// the other direction and moves the box.
void WorldEditor::setBoxPositionFromTool(float x, float y, float z)
{
    cloudX_ = x;
    cloudY_ = y;
    cloudZ_ = z;
    if (cloudWindow_)
        cloudWindow_->setPositionFields(x, y, z);
}

// Rows are added in library order, so in AddCloud mode a row index is also the shape index.
void WorldEditor::fillShapeList()
{
    cloudWindow_->clearList();
    if (CloudShapeLibrary* shapes = services_.cloudShapes())
        for (int i = 0; i < shapes->size(); ++i)
            cloudWindow_->addListEntry(shapes->getName(i));
}

void WorldEditor::openCloudWindow()
{
    dialogMode_ = CloudDialog;
    services_.setBoxShown(true);
    services_.setBoxDropMode(false);
    fillShapeList();
    worldWindow_->setVisible(false);
    cloudWindow_->setVisible(true);
}

void WorldEditor::listShapes()
{
    cloudMode_ = AddCloud;
    fillShapeList();
}

// The number in front tells apart records that share a shape: the third one reads as 2 and its
// shape name. The row is also the record index that selectListEntry and applyCloud expect.
void WorldEditor::listClouds(int mode)
{
    cloudMode_ = mode;
    if (!currentWorld_)
        return;
    cloudWindow_->clearList();
    const std::vector<CloudObjectStruct>& clouds = currentWorld_->clouds.getClouds();
    for (std::size_t i = 0; i < clouds.size(); ++i)
        cloudWindow_->addListEntry(std::to_string(i) + " " + clouds[i].shape_name);
}

void WorldEditor::listCloudsForModify()
{
    listClouds(ModifyCloud);
}

void WorldEditor::listCloudsForDelete()
{
    listClouds(DeleteCloud);
}

void WorldEditor::selectListEntry(int index)
{
    if ((cloudMode_ == ModifyCloud || cloudMode_ == DeleteCloud) && currentWorld_) {
        if (index < 0 || index >= currentWorld_->clouds.getNumClouds())
            return;
        const CloudObjectStruct& record = *currentWorld_->clouds.getCloud(index);
        // Null if the record has no live Cloud; applyCloud then changes the record alone.
        selectedCloud_ = dynamic_cast<Cloud*>(record.cloud);
        fitBoxToShape(record.shape);
        cloudX_ = static_cast<float>(record.posx);
        cloudY_ = static_cast<float>(record.posy);
        cloudZ_ = static_cast<float>(record.posz);
        // The record's angles are about x, y and z: yaw, pitch and roll.
        cloudPitch_ = static_cast<float>(record.roty);
        cloudRoll_ = static_cast<float>(record.rotz);
        cloudYaw_ = static_cast<float>(record.rotx);
        cloudWindow_->setPositionFields(cloudX_, cloudY_, cloudZ_);
        cloudWindow_->setRotationFields(cloudPitch_, cloudRoll_, cloudYaw_);
    } else if (cloudMode_ == AddCloud) {
        fitBoxToShape(index);
    }
}

// The box takes height, width and depth, which are y, x and z of the shape. A shape from (-50, 0,
// -20) to (50, 30, 20) gives 30, 100, 40. An index outside the library leaves the box as it was.
void WorldEditor::fitBoxToShape(int shapeIndex)
{
    CloudShapeLibrary* shapes = services_.cloudShapes();
    if (!shapes || shapeIndex < 0 || shapeIndex >= shapes->size())
        return;
    const BoundingBox& box = shapes->getShape(shapeIndex)->getBox();
    services_.setBoxScale(box.max.y - box.min.y, box.max.x - box.min.x, box.max.z - box.min.z);
}

void WorldEditor::setCloudPosition(float x, float y, float z)
{
    cloudX_ = x;
    cloudY_ = y;
    cloudZ_ = z;
    services_.setBoxPosition(x, y, z);
}

// The box wants the angles about x, y and z, hence the new order: pitch 10, roll 20, yaw 30 are
// sent on as 30, 10, 20.
void WorldEditor::setCloudRotation(float pitch, float roll, float yaw)
{
    cloudPitch_ = pitch;
    cloudRoll_ = roll;
    cloudYaw_ = yaw;
    services_.setBoxRotation(yaw, pitch, roll);
}

void WorldEditor::setCloudScale(float height, float width, float depth)
{
    cloudHeight_ = height;
    cloudWidth_ = width;
    cloudDepth_ = depth;
    services_.setBoxScale(height, width, depth);
}

void WorldEditor::startBoxDrop()
{
    services_.setBoxDropMode(true);
}

// The index is a shape in AddCloud mode and a record in the other two. For a change,
// selectedCloud_ must come from the same row, since the live cloud is taken from there and the
// record from the index.
void WorldEditor::applyCloud(int index)
{
    if (cloudMode_ == AddCloud) {
        addCloud(index);
        return;
    }
    if (!currentWorld_)
        return;
    if (cloudMode_ == ModifyCloud) {
        if (index < 0 || index >= currentWorld_->clouds.getNumClouds())
            return;
        if (selectedCloud_) {
            Matrix4 placement;
            Matrix4::fromEuler(placement, cloudYaw_ * kDegreesToRadians, cloudPitch_ * kDegreesToRadians,
                               cloudRoll_ * kDegreesToRadians);
            placement[12] = cloudX_;
            placement[13] = cloudY_;
            placement[14] = cloudZ_;
            selectedCloud_->matrix = placement;
            // Matrix, inverse and bounds have to change together; updateBounds comes last, when
            // both matrices are in place.
            selectedCloud_->inverseMatrix = placement;
            selectedCloud_->inverseMatrix.invert();
            selectedCloud_->updateBounds();
        }
        CloudObjectStruct& record = *currentWorld_->clouds.getCloud(index);
        // The record holds whole numbers and the casts cut towards zero: 12.7 becomes 12 and -12.7
        // becomes -12. The live cloud keeps the fraction until the row is selected and applied
        // again.
        record.posx = static_cast<int>(cloudX_);
        record.posy = static_cast<int>(cloudY_);
        record.posz = static_cast<int>(cloudZ_);
        record.rotx = static_cast<int>(cloudYaw_);
        record.roty = static_cast<int>(cloudPitch_);
        record.rotz = static_cast<int>(cloudRoll_);
    } else if (cloudMode_ == DeleteCloud) {
        // The record's live cloud goes with it: the choice must not point at it any more.
        const CloudObjectStruct* record = index >= 0 && index < currentWorld_->clouds.getNumClouds()
                                              ? currentWorld_->clouds.getCloud(index)
                                              : nullptr;
        if (record && record->cloud == selectedCloud_)
            selectedCloud_ = nullptr;
        currentWorld_->clouds.deleteCloud(index);
        // The rows carry numbers from before the deletion, so the list is hidden rather than left
        // out of step.
        cloudWindow_->hideListWindow();
    }
}

// A shape of -1 repeats the last one: after addCloud(4), addCloud(-1) adds shape 4 again. If none
// is remembered nothing happens, and drop mode is not switched on either.
void WorldEditor::addCloud(int shape)
{
    if (shape == -1) {
        if (cloudShape_ == -1)
            return;
        shape = cloudShape_;
    } else {
        cloudShape_ = shape;
    }
    if (currentWorld_) {
        // The record's first angle is about x (yaw), its second about y (pitch): the record's
        // adder takes the y angle first.
        currentWorld_->addCloud(cloudX_, cloudY_, cloudZ_, /*rotationY=*/cloudPitch_, /*rotationX=*/cloudYaw_,
                                /*rotationZ=*/cloudRoll_, shape);
    }
    services_.setBoxDropMode(true);
}

// Takes pitch, yaw, roll, whereas setCloudRotation takes pitch, roll, yaw. The values stay behind
// as the editor's current placement.
void WorldEditor::placeCloud(float x, float y, float z, float pitch, float yaw, float roll, int shape)
{
    cloudX_ = x;
    cloudY_ = y;
    cloudZ_ = z;
    cloudPitch_ = pitch;
    cloudYaw_ = yaw;
    cloudRoll_ = roll;
    cloudShape_ = shape;
    addCloud(shape);
}

int WorldEditor::endCloudListMode()
{
    const int previous = cloudMode_;
    if (previous == ModifyCloud || previous == DeleteCloud)
        selectedCloud_ = nullptr;
    cloudMode_ = NoCloudMode;
    return previous;
}

void WorldEditor::closeCloudWindow()
{
    if (assetEditor_)
        assetEditor_->reset();
    cancelCloudWindow();
}

// Puts back what openCloudWindow changed: the world window returns and the box is hidden.
void WorldEditor::cancelCloudWindow()
{
    cloudWindow_->setVisible(false);
    worldWindow_->setVisible(true);
    services_.setBoxShown(false);
}
