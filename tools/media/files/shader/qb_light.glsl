// Light of the time of day shared by the model shaders.

// The sun colour arrives as the inscattering factor times the sun colour after extinction (about
// 25 at noon, less and redder towards the evening); an exposure curve brings it into 0..1
// keeping its hue and its dimming.
vec3 qbSunLight(vec3 kS)
{
    return vec3(1.0) - exp(-kS * 0.15);
}

// How much an object standing on the ground loses of the sun when that ground faces away from
// it. shade is the ground normal dotted with the light direction (which points away from the
// sun): negative on sunlit ground, positive on ground in its own shadow, 0 without ground.
float qbGroundShade(float shade)
{
    return smoothstep(0.0, 0.3, shade) * 0.45;
}
