// Billboard clouds with atmospheric scattering: the cloud colour is dimmed by the extinction
// between the eye and the particle and brightened by the sunlight scattered in on the way
// (Rayleigh and Mie, the Henyey-Greenstein phase), as the terrain is.
// Vertices: the particle in shape space; texture set 0 the corner offset (-0.5..0.5); set 1
// the puff's coordinate in the cloud atlas.

[Vertex Shader]
uniform vec3 lightDir;          // towards the sun
uniform vec4 eyePos;
uniform vec4 sunColorIntensity; // (inscattering * sun colour, silver-lining sharpness)
uniform vec3 betaRayleigh;
uniform vec3 betaDashRayleigh;
uniform vec3 betaMie;
uniform vec3 betaDashMie;
uniform vec3 betaRayleighMie;
uniform vec3 oneOverBetaRayMie;
uniform vec4 henyeyGreenstein;  // (1 - g^2, 1 + g^2, 2g, inscattering)
uniform vec3 thetaSun;          // the larger of x and y: how high the sun stands (1 overhead)
uniform mat4 cloudTransform;
uniform vec3 cloudMinMax;       // lowest y, highest y, 1 / (highest - lowest)
uniform vec3 cloudBarycenter;
uniform float cloudScale;
uniform vec3 skyColor1st;
uniform vec3 skyColor2nd;

varying vec2 gradientCoord;
varying vec2 atlasCoord;
varying vec3 tint;
varying vec3 extinction;
varying vec3 inscatter;

void main()
{
    vec4 world = cloudTransform * vec4(gl_Vertex.xyz, 1.0);
    vec4 eye = gl_ModelViewMatrix * world;
    eye.xy += gl_MultiTexCoord0.xy * cloudScale;
    gl_Position = gl_ProjectionMatrix * eye;

    float height = clamp((world.y - cloudMinMax.x) * cloudMinMax.z, 0.0, 1.0);
    vec3 side = (cloudTransform * vec4(gl_Vertex.xyz - cloudBarycenter, 0.0)).xyz;
    float sunward = dot(side, lightDir) * inversesqrt(dot(side, side) + 0.0001) * 0.5 + 0.5;
    gradientCoord = vec2(sunward, height);
    atlasCoord = gl_MultiTexCoord1.st;

    // Full daylight once the sun stands a quarter of the way up; dimmer towards the horizon.
    float day = clamp(max(thetaSun.x, thetaSun.y) * 4.0, 0.0, 1.0);
    tint = mix(skyColor1st, skyColor2nd, height) * mix(0.45, 1.0, day);

    vec3 ray = world.xyz - eyePos.xyz;
    float distance = length(ray);
    float cosTheta = dot(ray / max(distance, 0.001), lightDir);
    extinction = exp(-(betaRayleigh + betaMie) * distance);
    float rayleighPhase = 1.0 + cosTheta * cosTheta;
    float miePhase = henyeyGreenstein.x / pow(max(henyeyGreenstein.y - henyeyGreenstein.z * cosTheta, 0.0001), 1.5);
    // Without scattering terms (all betas 0) the reciprocal is infinite and nothing scatters in.
    vec3 scatter = (betaDashRayleigh * rayleighPhase + betaDashMie * miePhase) * min(oneOverBetaRayMie, vec3(1.0e8));
    vec3 scattered = 1.0 - exp(-betaRayleighMie * distance);
    float silver = pow(max(cosTheta, 0.0), max(sunColorIntensity.w, 1.0)) * 0.25;
    inscatter = scatter * scattered * sunColorIntensity.rgb + silver * day * vec3(1.0, 0.97, 0.9);
}

[Fragment Shader]
uniform sampler2D gradientMap;
uniform sampler2D cloudMap;

varying vec2 gradientCoord;
varying vec2 atlasCoord;
varying vec3 tint;
varying vec3 extinction;
varying vec3 inscatter;

void main()
{
    vec4 puff = texture2D(cloudMap, atlasCoord);
    vec3 lit = texture2D(gradientMap, gradientCoord).rgb * tint * puff.rgb;
    gl_FragColor = vec4(lit * extinction + inscatter * puff.a, puff.a);
}
