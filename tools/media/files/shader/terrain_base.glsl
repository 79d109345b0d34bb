// The mountain, per pixel: snow and rock lit in the light bands of the time of day, shadowed
// from the horizon map, seen through the atmosphere (Rayleigh and Mie in-scattering) and a
// height fog that gathers in the valleys.
//
// Vertex attributes of a terrain chunk: position, normal, secondary colour (horizon layer 1,
// horizon layer 0, morph delta), texture set 0 (position on the whole field, 0..1).
// Textures: 0 surface map of the sun's side (the normal's x and z as n * 0.5 + 0.5, the horizon
// towards the sun, rock factor: 1 - rock share on rock, else 1), 2 light-band gradient, 3 surface
// gradient (rock colour and share below 0.5; its rock colour is the same for every pixel of a
// frame and comes as the uniform rockShade, 0.55 + 0.6 x that colour, instead of a lookup per
// pixel), 5 rock. One lookup of the surface map serves the normal, the shadow and the rock
// share: the up component of the normal is rebuilt from x and z (the ground's normals all point
// up), and the horizon away from the sun is never needed.
// The atmosphere comes per vertex as what the surface colour is multiplied by (extinction, less
// the fog's share, and the ground's tint gouraudColor) and what is added to it (in-scattering and
// fog colour by the fog's share), so a pixel needs one multiply-add for it. What the light takes
// of the sun, the horizon and the snow's softness comes folded per frame: lightFold (the shadow's
// soft edge as one multiply-add of the horizon) and lambertFold (the direction to the sun and the
// softness, for one multiply-add).
// Built four times: with SNOW_ONLY defined it draws the cells whose maps show no rock, where the
// rock share is 0 at every pixel, without the rock lookups; with POWDER defined it also lays the
// loose powder over the patches near the eye, multiplying the pixel by the grain texture faded
// with the distance and weighted by the hollows (the vertex colour), as the powder pass would
// over the finished ground, without drawing those patches a second time. The grain covers the
// whole field once (texels 64 m wide) and the powder lies only on the finest patches (vertices
// 4 m apart), so what multiplies the pixel is worked out per vertex: between two vertices the
// grain changes too little for interpolating it to show.

[Vertex Shader]
uniform vec3 lightDir;          // towards the sun
uniform vec4 eyePos;
uniform vec4 sunColorIntensity; // inscattering factor * sun colour, haze distance scale
uniform vec3 betaRayleighMie;
uniform vec3 oneOverBetaRayMie;
uniform vec3 betaDashRayleigh;
uniform vec3 betaDashMie;
uniform vec4 henyeyGreenstein;  // 1 - g^2, 1 + g^2, 2g, inscattering factor
uniform vec4 volFog;            // decay, ground density, eye height over the lowest ground, exp(-decay * that)
uniform float morph_factor;

varying vec2 vField;
varying vec3 vWorld;
varying vec3 vExtinction;
varying vec3 vInscatter;

uniform vec4 snowColorParams;
uniform vec3 gouraudColor;      // the ground's tint

#ifdef POWDER
uniform vec2 powderFade;        // the squared distance where the powder starts to fade, 1 / the fade's squared length
uniform sampler2D powderGrain;
varying vec3 vPowderTint;       // what the powder multiplies the ground by
#endif

// World units are metres; the fog densities are per kilometre.
const float kFogScale = 0.025;

void main()
{
    vec4 position = gl_Vertex;
    position.y += morph_factor * gl_SecondaryColor.z;
    vWorld = position.xyz;
    vField = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * position;

    vec3 view = position.xyz - eyePos.xyz;
    float dist = length(view);
    vec3 dir = view / max(dist, 0.001);

    // Light scattered into the view ray, and what the ray lets through.
    float haze = dist * sunColorIntensity.w;
    vExtinction = exp(-betaRayleighMie * haze);
    float cosTheta = dot(dir, lightDir);
    vec3 rayleigh = betaDashRayleigh * (1.0 + cosTheta * cosTheta);
    vec3 mie = betaDashMie * henyeyGreenstein.x / pow(max(henyeyGreenstein.y - henyeyGreenstein.z * cosTheta, 0.0001), 1.5);
    vec3 inverseExtinction = min(oneOverBetaRayMie, vec3(1.0e6));
    vInscatter = (rayleigh + mie) * inverseExtinction * sunColorIntensity.rgb * (vec3(1.0) - vExtinction);

    // Density falls off exponentially with height: integrate it along the ray.
    float rise = volFog.x * (position.y - eyePos.y);
    float spread = abs(rise) > 0.0001 ? (1.0 - exp(-rise)) / rise : 1.0;
    float depth = volFog.y * volFog.w * dist * spread * kFogScale;
    float fog = clamp(1.0 - exp(-max(depth, 0.0)), 0.0, 1.0);
    vec3 fogColour = snowColorParams.rgb * vec3(0.86, 0.89, 0.94);
    vInscatter = mix(vInscatter, fogColour, fog);
    // The ground's tint multiplies the surface colour as the extinction does: it rides along.
    vExtinction *= (1.0 - fog) * gouraudColor;

#ifdef POWDER
    // From the unmorphed vertex, clamped as a vertex colour is.
    vec3 fromEye = gl_Vertex.xyz - eyePos.xyz;
    float fade = 1.0 - clamp((dot(fromEye, fromEye) - powderFade.x) * powderFade.y, 0.0, 1.0);
    float powder = clamp(gl_Color.r * fade, 0.0, 1.0);
    vPowderTint = mix(vec3(1.0), texture2DLod(powderGrain, gl_MultiTexCoord0.xy, 0.0).rgb, powder);
#endif
}

[Fragment Shader]
uniform sampler2D surfaceMap;
uniform sampler1D celTex;
uniform sampler1D celTypeTex;
uniform sampler2D rockMap;
uniform vec3 rockShade;         // what the rock texture is multiplied by (one value a frame)
uniform vec4 lightFold;         // the shadow edge: its offset, the horizon's weight in it
uniform vec4 lambertFold;       // towards the sun / (1 + softness), softness / (1 + softness)

varying vec2 vField;
varying vec3 vWorld;
varying vec3 vExtinction;
varying vec3 vInscatter;

#ifdef POWDER
varying vec3 vPowderTint;
#endif

void main()
{
    vec4 surfaceTexel = texture2D(surfaceMap, vField);
    vec2 nxz = surfaceTexel.rg * 2.0 - 1.0;
    vec3 n = vec3(nxz.x, sqrt(max(1.0 - dot(nxz, nxz), 0.0)), nxz.y);

    // In shadow where the terrain towards the sun rises above it, softly over its edge (a
    // smoothstep from -softness to +softness).
    float edge = clamp(lightFold.x - surfaceTexel.b * lightFold.y, 0.0, 1.0);
    float sunlit = edge * edge * (3.0 - 2.0 * edge);

    // Snow takes the light softly around its edge; the bands give the colours of the day.
    float lambert = clamp(dot(n, lambertFold.xyz) + lambertFold.w, 0.0, 1.0);
    float light = lambert * mix(0.35, 1.0, sunlit);
    vec3 band = texture1D(celTex, 0.05 + light * 0.9).rgb;

    vec3 snow = mix(vec3(0.84, 0.88, 0.98), vec3(1.0, 1.0, 0.99), light);
#ifdef SNOW_ONLY
    vec3 surface = snow * band;
#else
    // Rock where the surface says so and on faces too steep to hold snow.
    float rockShare = clamp((0.8 - surfaceTexel.a) * 2.5, 0.0, 1.0);
    rockShare = max(rockShare, smoothstep(0.62, 0.4, n.y));
    vec3 rockA = texture2D(rockMap, vWorld.xz * 0.04).rgb;
    vec3 rockB = texture2D(rockMap, vWorld.xz * 0.0113 + vec2(0.37, 0.61)).rgb;
    vec3 rock = (rockA * 0.6 + rockB * 0.4) * rockShade;
    vec3 surface = mix(snow, rock, rockShare) * band;
#endif

#ifdef POWDER
    // The framebuffer would have held the ground clamped before the powder multiplied it (to 1:
    // every term is at least 0).
    vec3 ground = min(surface * vExtinction + vInscatter, 1.0);
    gl_FragColor = vec4(ground * vPowderTint, 1.0);
#else
    gl_FragColor = vec4(surface * vExtinction + vInscatter, 1.0);
#endif
}
