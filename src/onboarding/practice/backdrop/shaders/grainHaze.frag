#version 440
// The haze over a scene change: grain of the tint colour that flickers with
// time and is strongest halfway through the dissolve.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 backdropSize;
    float progress;
    float time;
    float displayScale;
    vec4 tint;
};

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    vec2 cell = floor(qt_TexCoord0 * backdropSize * displayScale);
    float n = hash(cell + floor(time * 24.0));
    float peak = sin(3.14159265 * clamp(progress, 0.0, 1.0));
    float alpha = tint.a * peak * step(0.5, n) * qt_Opacity;
    fragColor = vec4(tint.rgb * alpha, alpha);
}
