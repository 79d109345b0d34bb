#pragma once
// The base of every camera the camera manager owns. A camera holds the eye's orientation and
// position as three matrices (camera = translation x rotation, column-major, eye position in
// elements 12-14 of the translation), builds them from an eye and a look-at point, and derives the
// eye's axes from the rotation. The manager copies the camera matrix of the current camera each
// tick.
//
// Contract for the concrete cameras: Setup(six floats) prepares the camera (the floats mean what
// each class says), Update() sets the matrices for this tick, Render() draws overlays, OnTrigger
// and OnContact receive the camera sphere's reports while the camera is current. A camera reaches
// the manager (target name, target field of view, services) through manager().

#include "utils/Log.h"
#include "utils/Math3D.h"

class Camera;
struct PhysicContactInfo;

class AbstractCamera {
  public:
    // manager may be null for a camera used on its own (tests); cameras that read the target or
    // the ground need it.
    explicit AbstractCamera(Camera* manager = nullptr) : manager_(manager) {}
    virtual ~AbstractCamera() = default;
    AbstractCamera(const AbstractCamera&) = delete;
    AbstractCamera& operator=(const AbstractCamera&) = delete;

    virtual void OnTrigger() = 0;
    virtual void OnContact(const PhysicContactInfo& info) = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
    virtual void Setup(float a, float b, float c, float d, float e, float f) = 0;

    // Looks from eye at centre with world up (0, 1, 0). Eye equal to centre prints "WARNING: CAM
    // EYE == CAM CENTER" and changes nothing. A view straight up or down takes the previous right
    // axis (else (1, 0, 0)) as its side, so the matrices stay finite.
    void lookAt(float ex, float ey, float ez, float cx, float cy, float cz);
    void lookAt(const Point3D& eye, const Point3D& centre)
    {
        lookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z);
    }
    // The same with the given up vector and without the eye-equals-centre check.
    void lookAtUp(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz);
    void lookAtUp(const Point3D& eye, const Point3D& centre, const Point3D& up)
    {
        lookAtUp(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
    }

    // right, up and back := the unit rows of the rotation's inverse (back is opposite to the view).
    void refreshAxes();
    // The axes as the last refreshAxes left them.
    const Point3D& back() const { return back_; }
    const Point3D& up() const { return up_; }
    const Point3D& right() const { return right_; }
    // Refresh the axes, then return one.
    Point3D getBack();
    Point3D getUp();
    Point3D getRight();

    void getCameraMatrix(Matrix4& out) const { out = cameraMatrix_; }
    void getRotationMatrix(Matrix4& out) const { out = rotationMatrix_; }
    void getTranslationMatrix(Matrix4& out) const { out = translationMatrix_; }
    const Matrix4& cameraMatrix() const { return cameraMatrix_; }
    void setCameraMatrix(Matrix4 m) { cameraMatrix_ = m; }
    void setRotationMatrix(Matrix4 m) { rotationMatrix_ = m; }
    void setTranslationMatrix(Matrix4 m) { translationMatrix_ = m; }
    // The camera, rotation and translation matrices of another camera into this one (the axes
    // follow at the next refreshAxes).
    void copyMatrices(const AbstractCamera& from);
    // Elements 12, 13, 14 of the translation matrix.
    void getEyePosition(Point3D& out) const;
    // Code 10: heading + pi, 11: attitude + pi/2, 12: bank + pi of the rotation; other codes leave
    // out unchanged.
    void getEulerAngle(int code, float& out) const;

  protected:
    Camera* manager() const { return manager_; }
    // All three matrices := identity.
    void resetMatrices();

    Point3D back_, up_, right_;
    Matrix4 cameraMatrix_;
    Matrix4 rotationMatrix_;
    Matrix4 translationMatrix_;

  private:
    // An eye on its centre (every frame while a target sits on the camera): reported once.
    LastingFault eyeOnCentre_;
    // The rotation of the view with side s, up u and forward f, then the three matrices.
    void setView(const Point3D& eye, const Point3D& s, const Point3D& u, const Point3D& f);

    Camera* manager_;
};

// A camera without trigger, contact or overlay work of its own (most of them): those three do
// nothing, and the three matrices start as the identity.
class PlainCamera : public AbstractCamera {
  public:
    explicit PlainCamera(Camera* manager) : AbstractCamera(manager) { resetMatrices(); }
    void OnTrigger() override {}
    void OnContact(const PhysicContactInfo&) override {}
    void Render() override {}
};

// The inert camera (id 0): every operation does nothing, its matrices are the identity.
class CamBlind : public AbstractCamera {
  public:
    explicit CamBlind(Camera* manager = nullptr) : AbstractCamera(manager) { resetMatrices(); }
    void OnTrigger() override {}
    void OnContact(const PhysicContactInfo&) override {}
    void Update() override {}
    void Render() override {}
    void Setup(float, float, float, float, float, float) override {}
};
