#version 440
// One backdrop layer in grain: the motif's coverage drawn as speckles of the
// tint colour. While it dissolves (mode 1 out, mode 2 in) each grain cell
// appears or vanishes at its own moment and drifts while it moves.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 frameSize;
    float mode;
    float progress;
    float seed;
    float displayScale;
    float reduceMotion;
    vec4 tint;
    float strength;
};
layout(binding = 1) uniform sampler2D source;

const vec2 pad = vec2(24.0, 90.0);

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(127.1, 311.7)) + seed * 17.13) * 43758.5453);
}

void main()
{
    vec2 padded = frameSize + 2.0 * pad;
    vec2 point = qt_TexCoord0 * padded - pad;
    vec2 cell = floor(point * displayScale);
    float n = hash(cell);
    float shown = 1.0;
    vec2 drift = vec2(0.0);
    if (mode > 0.5) {
        float e = mode < 1.5 ? 1.0 - progress : progress;
        shown = step(n, e);
        if (reduceMotion < 0.5)
            drift = (1.0 - e) * vec2((hash(cell + 3.1) - 0.5) * 2.0 * pad.x, (hash(cell + 7.7) - 0.5) * pad.y);
    }
    vec2 uv = (point + drift + pad) / padded;
    float coverage = texture(source, uv).a;
    float speckle = step(0.35, hash(cell + 11.0));
    float alpha = coverage * speckle * shown * strength * qt_Opacity;
    fragColor = vec4(tint.rgb * alpha, alpha);
}
