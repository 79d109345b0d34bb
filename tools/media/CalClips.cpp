/*
 * Describes animation clips as a few key postures and solves them into bone poses. The stance
 * helpers mostly start from ride() and then add to or replace its values, so the order of
 * assignments in them matters. hold and still wrap postures into clip specs, the three list
 * functions collect these per figure, and makeClip spaces the keys evenly and closes with the
 * first pose.
 */
#include "CalClips.h"

#include <cmath>

namespace mediagen::cal {
namespace {

// In radians, about 57 degrees.
constexpr float kLookAlongBoard = 1.0f; // head turned towards the nose (+x) while riding

// The riding stance: lean -1 (heel side) .. +1 (toe side); switch rides with the tail first.
Posture ride(float lean, float crouch = 0.14f, bool switchStance = false)
{
    Posture p;
    const float dir = switchStance ? -1.0f : 1.0f;
    p.crouch = crouch;
    p.bend = 0.15f;
    p.twist = 0.25f * dir;
    p.headYaw = kLookAlongBoard * dir;
    p.headPitch = 0.1f;
    // The leading arm is the one on the side of travel: left when riding nose first, right in
    // switch. It is held higher and further forward than the trailing one.
    Posture::Arm& lead = switchStance ? p.right : p.left;
    Posture::Arm& trail = switchStance ? p.left : p.right;
    lead.raise = 0.55f;
    lead.swing = 0.15f;
    trail.raise = 0.4f;
    trail.swing = -0.1f;
    if (lean > 0) {
        // Toe side: hips shift forward and the pelvis tips with them. At lean 1 and default crouch
        // this gives crouch 0.22 and bend 0.3.
        p.hip.y = -0.06f * lean;
        p.pelvisPitch = 0.15f * lean;
        p.bend += 0.15f * lean;
        p.crouch += 0.08f * lean;
        lead.swing += 0.2f * lean;
        trail.swing += 0.2f * lean;
    } else {
        // Heel side: the hips go back, so the upper body and arms come further forward as a
        // counterweight. ride(-1) ends at crouch 0.32, bend 0.5 and a leading swing of 0.65. A
        // lean of 0 also comes through here and adds nothing.
        const float a = -lean;
        p.hip.y = 0.18f * a;
        p.crouch += 0.18f * a;
        p.bend += 0.35f * a;
        lead.swing += 0.5f * a;
        trail.swing += 0.5f * a;
        lead.raise += 0.2f * a;
    }
    return p;
}

// A turn: a lean plus the upper body turned into it; hard turns reach lower.
Posture turn(float lean, bool hard, bool switchStance = false)
{
    // The lean's own crouch comes on top: turn(1, true) ends at 0.38 and turn(-1, true) at 0.48.
    Posture p = ride(lean, hard ? 0.3f : 0.2f, switchStance);
    p.twist += 0.3f * lean;
    // The sign flips in switch so that a toe-side turn bends towards the leading end of the board
    // in both stances.
    p.sideBend = 0.15f * lean * (switchStance ? -1.0f : 1.0f);
    if (hard) {
        // Chosen by lean alone: left for toe side, right for heel side, in switch too. The values
        // replace those from ride().
        Posture::Arm& inner = lean > 0 ? p.left : p.right;
        inner.raise = 0.9f;
        inner.swing = 0.6f;
        inner.elbow = 0.1f;
    }
    return p;
}

Posture crouched(float lean, bool switchStance = false)
{
    // Crouch and bend still grow with the lean: crouched(-1) reaches crouch 0.68 and bend 0.8. The
    // arm values set below replace ride()'s, so both arms match whatever the lean.
    Posture p = ride(lean, 0.5f, switchStance);
    p.bend += 0.3f;
    p.left.swing = p.right.swing = 0.5f;
    p.left.raise = p.right.raise = 0.3f;
    return p;
}

Posture fast(bool switchStance)
{
    // Of the slight toe-side lean only the hips, pelvis and 0.016 of extra crouch remain; bend and
    // arms are replaced by a tuck with folded elbows.
    Posture p = ride(0.2f, 0.38f, switchStance);
    p.bend = 0.45f;
    p.left.raise = p.right.raise = 0.2f;
    p.left.swing = p.right.swing = 0.3f;
    p.left.elbow = p.right.elbow = 1.2f;
    return p;
}

Posture drift(bool switchStance)
{
    Posture p = ride(-0.4f, 0.3f, switchStance);
    // Replaces the twist of ride() instead of adding to it, so the chest turns 0.55 towards the
    // leading end.
    p.twist = 0.55f * (switchStance ? -1.0f : 1.0f);
    p.left.raise = p.right.raise = 1.0f;
    return p;
}

Posture air(bool switchStance)
{
    Posture p = ride(0, 0.35f, switchStance);
    p.left.raise = p.right.raise = 0.9f;
    p.left.elbow = p.right.elbow = 0.5f;
    return p;
}

Posture lying()
{
    Posture p;
    // With the default build this drops the pelvis by about 0.75, to roughly 0.2 above the origin.
    // The negative pitch of some 83 degrees tips the body backwards, on to its back.
    p.crouch = 0.95f;
    p.hip = {0, 0.5f, 0};
    p.pelvisPitch = -1.45f;
    p.bend = -0.05f;
    p.headPitch = 0.4f;
    p.left.raise = p.right.raise = 0.9f;
    p.left.swing = p.right.swing = -0.3f;
    return p;
}

Posture::Arm arm(float raise, float swing, float elbow)
{
    Posture::Arm a;
    a.raise = raise;
    a.swing = swing;
    a.elbow = elbow;
    return a;
}

Posture reaching(Posture p, bool left, Vec3 target)
{
    // Works on a copy, so calls can be nested to place both hands. The solver ignores raise, swing
    // and elbow of an arm that reaches.
    Posture::Arm& a = left ? p.left : p.right;
    a.reach = true;
    a.target = target;
    return p;
}

// A little life in a held stance: breathes down by `depth` in the middle of the clip.
ClipSpec hold(const char* name, const Posture& p, float depth = 0.03f, float duration = 1.6f)
{
    // Two keys are enough: makeClip adds the first again at the end, so in a clip of 1.6 s the
    // deepest point falls at 0.8 s.
    Posture mid = p;
    mid.crouch += depth;
    mid.bend += depth;
    return {name, duration, {p, mid}};
}

ClipSpec still(const char* name, const Posture& p)
{
    // One key becomes the same pose at 0 and at 1 s.
    return {name, 1.0f, {p}};
}

Posture jumpCharge(bool switchStance)
{
    Posture p = crouched(0, switchStance);
    p.crouch = 0.55f;
    return p;
}

Posture extended(bool switchStance)
{
    // Nearly straight legs. The takeoff rises into this posture and the landing starts from it.
    Posture p = ride(0, 0.02f, switchStance);
    p.bend = 0.05f;
    p.left.raise = p.right.raise = 1.1f;
    p.left.swing = p.right.swing = 0.3f;
    return p;
}

} // namespace

std::vector<ClipSpec> riderClips()
{
    const bool sw = true;
    // The numbers beside the entries are their positions in the list, counted from 1. Inserting or
    // removing a clip shifts those after it.
    std::vector<ClipSpec> c;
    c.push_back(hold("stand", ride(0)));                     // 1
    c.push_back(hold("lean_heel", ride(-1)));                // 2
    c.push_back(hold("lean_toe", ride(1)));                  // 3
    c.push_back(hold("turn_heel_soft", turn(-0.6f, false))); // 4
    c.push_back(hold("turn_toe_soft", turn(0.6f, false)));   // 5
    c.push_back(hold("turn_heel_hard", turn(-1, true)));     // 6
    c.push_back(hold("turn_toe_hard", turn(1, true)));       // 7
    c.push_back(hold("drift", drift(false)));                // 8
    {                                                        // 9
        // The heel-side lean raises the crouch to 0.6. The chest turns much further along the
        // board than in plain riding.
        Posture p = ride(-1, 0.42f);
        p.twist = 0.6f;
        c.push_back(hold("brake_hard", p, 0.05f, 0.8f));
    }
    c.push_back(hold("ride_fast", fast(false)));                          // 10
    c.push_back(hold("crouch", crouched(0)));                             // 11
    // The charge is at 0 s and the stretch at 0.3 s; the closing key returns to the charge at 0.6
    // s.
    c.push_back({"takeoff", 0.6f, {jumpCharge(false), extended(false)}}); // 12
    c.push_back({"landing", 0.6f, {extended(false), crouched(0)}});       // 13
    c.push_back(hold("switch_stand", ride(0, 0.14f, sw)));                // 14
    c.push_back(hold("switch_turn_toe", turn(0.6f, false, sw)));          // 15
    c.push_back(hold("switch_turn_heel", turn(-0.6f, false, sw)));        // 16
    c.push_back(hold("switch_turn_toe_fast", turn(1, true, sw)));         // 17
    c.push_back(hold("switch_turn_heel_fast", turn(-1, true, sw)));       // 18
    c.push_back(hold("switch_drift", drift(sw)));                         // 19
    {                                                                     // 20
        Posture p = ride(-1, 0.42f, sw);
        // Mirrors the twist of brake_hard, since the assignment replaces the sign that ride()
        // chose for switch.
        p.twist = -0.6f;
        c.push_back(hold("switch_brake_hard", p, 0.05f, 0.8f));
    }
    c.push_back(hold("switch_ride_fast", fast(sw)));                        // 21
    c.push_back(hold("switch_crouch", crouched(0, sw)));                    // 22
    c.push_back({"switch_takeoff", 0.6f, {jumpCharge(sw), extended(sw)}});  // 23
    c.push_back({"switch_landing", 0.6f, {extended(sw), crouched(0, sw)}}); // 24
    c.push_back(hold("brake_1", ride(0.8f, 0.35f), 0.05f, 0.8f));           // 25: toe-side skid
    // The left hand goes down to 0.05 above the origin on the toe side. The four brake clips stand
    // in the order 1, 4, 2, 3, so the number in the name does not give the position.
    c.push_back(hold("brake_4", reaching(ride(1, 0.55f), true, {0.3f, -0.55f, 0.05f}), 0.04f, 0.8f)); // 26
    c.push_back(hold("brake_2", ride(-0.8f, 0.35f), 0.05f, 0.8f)); // 27: heel-side skid
    c.push_back(hold("brake_3", reaching(ride(-1, 0.6f), false, {-0.3f, 0.5f, 0.05f}), 0.04f, 0.8f)); // 28
    {                                                                                                 // 29
        Posture back = ride(0.3f, 0.3f);
        back.bend = 0.5f;
        back.left.swing = back.right.swing = -0.7f;
        // Copied after back is complete, so both keys share the bend of 0.5 while the arms swing
        // from behind to the front and the legs stretch.
        Posture forth = back;
        forth.left.swing = forth.right.swing = 0.9f;
        forth.crouch = 0.15f;
        c.push_back({"pushoff", 0.8f, {back, forth}});
    }
    // The reaching hand is the same one a hard turn lowers, so the target takes the place of those
    // arm values. The other arm keeps its riding pose.
    c.push_back(hold("carve_toe", reaching(turn(1, true), true, {0.45f, -0.7f, 0.25f})));   // 30
    c.push_back(hold("carve_heel", reaching(turn(-1, true), false, {-0.2f, 0.6f, 0.25f}))); // 31
    {                                                                                       // 32
        Posture a = ride(-1, 0.45f);
        a.pelvisPitch = -0.6f;
        a.left.raise = 1.4f;
        a.right.raise = 0.9f;
        a.headPitch = -0.3f;
        // The raised arm changes from left to right between the keys, which makes the arms flail
        // as the clip repeats.
        Posture b = a;
        b.left.raise = 0.9f;
        b.right.raise = 1.4f;
        b.left.swing = 0.8f;
        c.push_back({"fall", 0.7f, {a, b}});
    }
    { // 33
        Posture sit = lying();
        sit.pelvisPitch = -0.5f;
        sit.bend = 0.6f;
        sit.crouch = 0.8f;
        sit.hip.y = 0.3f;
        // Three keys in 2 s fall at 0, 0.67 and 1.33 s; the last third goes back to lying.
        c.push_back({"getup", 2.0f, {lying(), sit, ride(0, 0.3f)}});
    }
    c.push_back(hold("lie", lying(), 0.01f, 2.0f)); // 34
    c.push_back(hold("air", air(false)));           // 35
    c.push_back(hold("switch_air", air(sw)));       // 36
    {                                               // 37, 38
        Posture a = air(false);
        a.twist = 0.9f;
        a.left.raise = 1.2f;
        a.right.swing = 0.9f;
        c.push_back(hold("spin_a", a));
        // Starts again from air() rather than from a, so none of the first spin's arm values carry
        // over. Twist and arms are mirrored, though the twist is a little weaker.
        Posture b = air(false);
        b.twist = -0.7f;
        b.right.raise = 1.2f;
        b.left.swing = 0.9f;
        c.push_back(hold("spin_b", b));
    }
    { // 39
        Posture p = air(false);
        // A tuck: legs drawn up, back rounded and both arms forward.
        p.crouch = 0.55f;
        p.bend = 0.7f;
        p.headPitch = 0.4f;
        p.left.swing = p.right.swing = 1.0f;
        c.push_back(hold("flip", p));
    }
    { // 40
        Posture p = air(false);
        p.sideBend = -0.4f;
        p.left.raise = 1.5f;
        c.push_back(hold("air_spare_a", p));
    }
    // The deep crouch and bend bring the shoulders down towards the board. A target still out of
    // range is no error: the solver stops the hand at the closest point on the line from the
    // shoulder.
    c.push_back(hold("grab_1", reaching(
                                   [] { // 41: trailing hand to the toe edge
                                       Posture p = air(false);
                                       p.crouch = 0.72f;
                                       p.bend = 0.9f;
                                       return p;
                                   }(),
                                   false, {-0.05f, -0.14f, 0.06f})));
    // The left hand leads because this is not switch. The side bend of 0.5 tips the body towards
    // the nose, where the target lies.
    c.push_back(hold("grab_2", reaching(
                                   [] { // 42: leading hand to the nose
                                       Posture p = air(false);
                                       p.crouch = 0.72f;
                                       p.bend = 0.7f;
                                       p.sideBend = 0.5f;
                                       return p;
                                   }(),
                                   true, {0.55f, 0, 0.06f})));
    { // 43
        Posture p = air(false);
        p.crouch = 0.2f;
        p.left.raise = p.right.raise = 1.5f;
        c.push_back(hold("air_spare_b", p));
    }
    { // 44
        Posture p = air(false);
        // Negative values arch the back and carry the arms behind the body.
        p.bend = -0.2f;
        p.left.swing = p.right.swing = -0.6f;
        c.push_back(hold("air_spare_c", p));
    }
    { // 45, 46
        Posture heel = ride(-1, 0.4f);
        heel.sideBend = -0.2f;
        heel.twist = 0.5f;
        c.push_back(hold("edge_heel", heel));
        Posture toe = ride(1, 0.35f);
        toe.pelvisPitch = 0.3f;
        c.push_back(hold("edge_toe", toe));
    }
    { // 47: sitting in the helicopter door
        // Starts from the default posture, not from ride(), so the head turn and arms are set here
        // in full. The feet stay at their bind positions while the hips sit 0.35 behind them.
        Posture p;
        p.crouch = 0.6f;
        p.hip = {0, 0.35f, 0};
        p.bend = 0.25f;
        p.headYaw = 0.3f;
        p.left = arm(0.3f, 0.6f, 0.8f);
        p.right = arm(0.3f, 0.6f, 0.8f);
        c.push_back(hold("door_sit", p, 0.01f, 2.0f));
    }
    { // 48: ready to jump
        Posture p = ride(0.3f, 0.35f);
        p.bend = 0.45f;
        p.headPitch = 0.4f;
        p.headYaw = 0.2f;
        p.left.swing = p.right.swing = -0.5f;
        c.push_back(hold("door_ready", p, 0.03f, 1.0f));
    }
    { // 49, 50, 51: selection-screen poses
        Posture a;
        a.crouch = 0.02f;
        a.bend = 0;
        // Both hands rest beside the hips: the targets lie at 0.97, just above the pelvis, which
        // this crouch leaves at about 0.93 in the default build.
        c.push_back(still("pose_a", reaching(reaching(a, true, {0.2f, 0.02f, 0.97f}), false, {-0.2f, 0.02f, 0.97f})));
        Posture b;
        b.crouch = 0.03f;
        b.headYaw = 0.5f;
        b.left = arm(1.4f, 0.2f, 0.3f);
        c.push_back(still("pose_b", b));
        Posture l = lying();
        // A raise of 2.6 is about 149 degrees, so the upper arms point up past the head with the
        // elbows folded.
        l.left = arm(2.6f, 0.0f, 1.6f);
        l.right = arm(2.6f, 0.0f, 1.6f);
        c.push_back(still("pose_lying", l));
    }
    c.push_back(hold("crouch_toe", crouched(1)));              // 52
    c.push_back(hold("crouch_heel", crouched(-1)));            // 53
    // Here the heel side comes before the toe side, the reverse of the two entries above.
    c.push_back(hold("switch_crouch_heel", crouched(-1, sw))); // 54
    c.push_back(hold("switch_crouch_toe", crouched(1, sw)));   // 55
    return c;
}

std::vector<ClipSpec> doorFigureClips()
{
    Posture stand;
    stand.crouch = 0.05f;
    stand.bend = 0.05f;
    stand.right.reach = true;
    // Reach targets are in model axes, so the hand stays on this point while the body leans out in
    // the postures copied from this one.
    stand.right.target = {-0.35f, 0.1f, 1.75f}; // holds on to the door frame
    Posture leanOut = stand;
    leanOut.pelvisPitch = 0.2f;
    leanOut.bend = 0.35f;
    leanOut.left.raise = 0.6f;
    Posture lookDown = leanOut;
    lookDown.headPitch = 0.7f;
    Posture crouch = stand;
    crouch.crouch = 0.45f;
    crouch.bend = 0.4f;
    // Lowered from 1.75 so that the holding arm follows the body down.
    crouch.right.target = {-0.35f, 0.0f, 1.3f};
    Posture jump = crouch;
    jump.crouch = 0.02f;
    jump.bend = 0.1f;
    jump.root = {0, -0.6f, 0.35f};
    // Lets go of the frame; only then does the raise set below act on the right arm.
    jump.right.reach = false;
    jump.left.raise = jump.right.raise = 1.2f;
    return {hold("door_stand", stand, 0.01f, 2.0f),
            hold("door_leanout", leanOut, 0.02f),
            hold("door_lookdown", lookDown, 0.02f),
            hold("door_crouch", crouch, 0.02f),
            {"door_jump", 1.0f, {crouch, jump}}};
}

std::vector<ClipSpec> pilotClips()
{
    Posture seated;
    // With no crouch, hip.z alone sets the seat height: the default pelvis at 0.95 comes down to
    // 0.12.
    seated.crouch = 0;
    // The origin is the seat surface; the legs reach forward to the pedals near seat height.
    seated.hip = {0, 0, -0.83f};
    seated.bend = 0.1f;
    // Without this the ankles would be held at their standing positions under the body instead of
    // out in front.
    seated.freeFeet = true;
    seated.footTarget[0] = {0.14f, -0.72f, 0.02f};
    seated.footTarget[1] = {-0.14f, -0.72f, 0.02f};
    seated.right.reach = true; // cyclic stick between the knees
    seated.right.target = {-0.03f, -0.38f, 0.35f};
    seated.left.reach = true; // collective lever at the side
    seated.left.target = {0.28f, -0.12f, 0.22f};
    // Only the hand targets move: the right one slightly forward and down, the left one up by
    // 0.05.
    Posture fly = seated;
    fly.right.target = {-0.06f, -0.42f, 0.32f};
    fly.left.target = {0.28f, -0.1f, 0.27f};
    Posture lookLeft = seated;
    lookLeft.headYaw = 0.9f;
    Posture lookRight = seated;
    lookRight.headYaw = -0.9f;
    lookRight.headPitch = 0.2f;
    return {hold("pilot_idle", seated, 0.01f, 2.0f),
            {"pilot_fly", 1.2f, {seated, fly}},
            {"pilot_look", 4.0f, {seated, lookLeft, seated, lookRight}}};
}

Clip makeClip(const Skeleton& skeleton, const BipedBuild& build, const ClipSpec& spec)
{
    Clip clip;
    clip.duration = spec.duration;
    // At least one key is needed, because the closing step reads the first pose.
    const size_t n = spec.keys.size();
    // Dividing by n rather than n - 1 leaves the last interval free for the way back to the start:
    // two keys in 0.6 s fall at 0 and 0.3 s.
    for (size_t i = 0; i < n; ++i)
        clip.key(spec.duration * static_cast<float>(i) / static_cast<float>(n),
                 solvePosture(skeleton, build, spec.keys[i]));
    // Ending on the very pose it began with lets the clip repeat without a jump.
    clip.key(spec.duration, clip.poses.front());
    return clip;
}

} // namespace mediagen::cal
