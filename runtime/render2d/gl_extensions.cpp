// render2d: fetching the extension entry points. The proc-address lookup
// answers for any name on this platform, so the extension string decides.
#include "runtime/render2d/gl_extensions.h"

#include <cstdlib>  // Required for: std::atoi
#include <cstring>  // Required for: std::strlen, std::strncmp, std::strcmp

#include "runtime/platform/window.h"
#include "runtime/render2d/render2d_tables.h"

namespace {

// The extensions a feature group needs before its entry points are fetched. A null entry asks for
// nothing, so a row of two nulls counts as offered here, and its real test is made by version in
// loadGlExtensions.
struct Group {
    GlFeature feature;
    const char* extensions[2];  // every one must be offered
};

// The table is indexed by the enumerator's value, so its rows must stay in the order of GlFeature.
// A new enumerator needs a row here, or the index runs past the table.
Group& group(GlFeature feature) {
    static Group groups[] = {
        {GlFeature::Multitexture, {"GL_ARB_multitexture", nullptr}},
        {GlFeature::VertexBuffers, {"GL_ARB_vertex_buffer_object", nullptr}},
        {GlFeature::Shaders, {"GL_ARB_shader_objects", "GL_ARB_vertex_shader"}},
        {GlFeature::Framebuffers, {"GL_EXT_framebuffer_object", nullptr}},
        {GlFeature::SeparateStencil, {nullptr, nullptr}},  // by the version: see loadGlExtensions
        {GlFeature::DepthClamp, {nullptr, nullptr}},       // by the version or either extension
        {GlFeature::NonPowerOfTwoTextures, {nullptr, nullptr}},  // by the version or the extension
    };
    return groups[static_cast<int>(feature)];
}

// The slot is the address of one pointer field of GlExtensions, cast to void** so that one loop
// can write fields of every pointer type.
struct EntryPoint {
    const char* name;
    GlFeature feature;
    void** slot;
};

template <typename Fn>
void forEachEntryPoint(GlExtensions& e, Fn&& fn) {
    // The table is rebuilt on each call from the field addresses of `e`. The macro stringises the
    // field name, so a field's name is also the name passed to procAddress and the name matched by
    // glEntryPointAvailable.
    const EntryPoint entries[] = {
#define KRV_ENTRY(group, name) {#name, GlFeature::group, reinterpret_cast<void**>(&e.name)}
        KRV_ENTRY(Multitexture, glActiveTextureARB),
        KRV_ENTRY(Multitexture, glMultiTexCoord2fARB),
        KRV_ENTRY(Multitexture, glClientActiveTextureARB),
        KRV_ENTRY(VertexBuffers, glGenBuffersARB),
        KRV_ENTRY(VertexBuffers, glBindBufferARB),
        KRV_ENTRY(VertexBuffers, glBufferDataARB),
        KRV_ENTRY(VertexBuffers, glDeleteBuffersARB),
        KRV_ENTRY(VertexBuffers, glMapBufferARB),
        KRV_ENTRY(VertexBuffers, glUnmapBufferARB),
        KRV_ENTRY(VertexBuffers, glGetBufferParameterivARB),
        KRV_ENTRY(Shaders, glCreateProgramObjectARB),
        KRV_ENTRY(Shaders, glDeleteObjectARB),
        KRV_ENTRY(Shaders, glCreateShaderObjectARB),
        KRV_ENTRY(Shaders, glShaderSourceARB),
        KRV_ENTRY(Shaders, glCompileShaderARB),
        KRV_ENTRY(Shaders, glGetObjectParameterivARB),
        KRV_ENTRY(Shaders, glAttachObjectARB),
        KRV_ENTRY(Shaders, glGetInfoLogARB),
        KRV_ENTRY(Shaders, glLinkProgramARB),
        KRV_ENTRY(Shaders, glUseProgramObjectARB),
        KRV_ENTRY(Shaders, glGetUniformLocationARB),
        KRV_ENTRY(Shaders, glUniform1fARB),
        KRV_ENTRY(Shaders, glUniform1iARB),
        KRV_ENTRY(Shaders, glGetAttribLocationARB),
        KRV_ENTRY(Shaders, glVertexAttrib1fARB),
        KRV_ENTRY(Framebuffers, glBindRenderbufferEXT),
        KRV_ENTRY(Framebuffers, glDeleteRenderbuffersEXT),
        KRV_ENTRY(Framebuffers, glGenRenderbuffersEXT),
        KRV_ENTRY(Framebuffers, glRenderbufferStorageEXT),
        KRV_ENTRY(Framebuffers, glBindFramebufferEXT),
        KRV_ENTRY(Framebuffers, glDeleteFramebuffersEXT),
        KRV_ENTRY(Framebuffers, glGenFramebuffersEXT),
        KRV_ENTRY(Framebuffers, glCheckFramebufferStatusEXT),
        KRV_ENTRY(Framebuffers, glFramebufferTexture2DEXT),
        KRV_ENTRY(Framebuffers, glFramebufferRenderbufferEXT),
        KRV_ENTRY(Framebuffers, glGetFramebufferAttachmentParameterivEXT),
#undef KRV_ENTRY
    };
    for (const EntryPoint& entry : entries) fn(entry);
}

// Core functions of the versions that replaced the groups above.
struct CoreFunction {
    const char* name;
    int major, minor;
};
// Consulted only by glEntryPointAvailable, after the extension table. Each row gives the lowest
// OpenGL version that has the function.
constexpr CoreFunction kCoreFunctions[] = {
    {"glActiveTexture", 1, 3}, {"glMultiTexCoord2f", 1, 3}, {"glClientActiveTexture", 1, 3},
    {"glGenBuffers", 1, 5}, {"glBindBuffer", 1, 5}, {"glBufferData", 1, 5},
    {"glDeleteBuffers", 1, 5}, {"glMapBuffer", 1, 5}, {"glUnmapBuffer", 1, 5},
    {"glCreateProgram", 2, 0}, {"glCreateShader", 2, 0}, {"glShaderSource", 2, 0},
    {"glCompileShader", 2, 0}, {"glLinkProgram", 2, 0}, {"glUseProgram", 2, 0},
    {"glGetUniformLocation", 2, 0}, {"glUniform1f", 2, 0}, {"glUniform1i", 2, 0},
    {"glGenFramebuffers", 3, 0}, {"glBindFramebuffer", 3, 0},
    {"glGenRenderbuffers", 3, 0}, {"glBindRenderbuffer", 3, 0},
};

// True when every non-null extension of the group is in the string. The three groups with no
// extensions therefore always pass here.
bool groupOffered(GlFeature feature) {
    for (const char* ext : group(feature).extensions) {
        if (ext != nullptr && !hasGlExtension(ext)) return false;
    }
    return true;
}

// One bit per enumerator, in enumeration order. For example, Shaders (value 2) gives bit mask 4.
uint32_t featureBit(GlFeature feature) { return 1u << static_cast<uint32_t>(feature); }

// Switched on unless a test switched it off since the last reset.
bool featureEnabled(GlFeature feature) {
    // With no tables yet, no bit can be set, so every feature counts as switched on.
    const Render2DTables* tables = existingRender2DTables();
    return tables == nullptr || (tables->glFeaturesOff & featureBit(feature)) == 0;
}

// Reads the leading integers of the GL_VERSION string. "2.1 Mesa" gives 2 and 1, so (2, 0) passes
// and (3, 2) fails. A string with no dot gives minor 0, and a null string fails every test.
bool versionAtLeast(int major, int minor) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) return false;
    int haveMajor = std::atoi(version);
    const char* dot = std::strchr(version, '.');
    int haveMinor = dot != nullptr ? std::atoi(dot + 1) : 0;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

}  // namespace

GlExtensions& glExtensions() {
    // Built once on first use, with every pointer null and both flags false until loadGlExtensions
    // runs.
    static GlExtensions extensions;
    return extensions;
}

void setGlFeatureEnabled(GlFeature feature, bool enabled) {
    if (enabled && existingRender2DTables() == nullptr) return;  // every group is on
    uint32_t& off = render2DTables().glFeaturesOff;
    // Sets or clears only this feature's bit, and leaves the other groups as they were.
    off = enabled ? off & ~featureBit(feature) : off | featureBit(feature);
}

void loadGlExtensions() {
    // Must equal the number of GlFeature enumerators, because `offered` is indexed by the
    // enumerator's value.
    constexpr int kGroups = 7;
    bool offered[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        auto feature = static_cast<GlFeature>(g);
        // Decided once per group before fetching, so each group's extension string is searched
        // once rather than once per entry point. A group switched off by a test is treated as not
        // offered.
        offered[g] = featureEnabled(feature) && groupOffered(feature);
    }
    // Every slot is written, with either the fetched pointer or null. A group that an earlier
    // context offered and this one does not loses its old pointers.
    forEachEntryPoint(glExtensions(), [&](const EntryPoint& entry) {
        *entry.slot = offered[static_cast<int>(entry.feature)]
                          ? platform::video().procAddress(entry.name)
                          : nullptr;
    });
    // A core function without an extension of its own; kept out of the table
    // above, whose names answer the programs' entry point questions.
    glExtensions().glStencilOpSeparate =
        featureEnabled(GlFeature::SeparateStencil) && versionAtLeast(2, 0)
            ? reinterpret_cast<PFNGLSTENCILOPSEPARATEPROC>(platform::video().procAddress("glStencilOpSeparate"))
            : nullptr;
    // A flag rather than an entry point: either the version or either extension name is enough,
    // unless a test switched the group off.
    glExtensions().depthClamp = featureEnabled(GlFeature::DepthClamp) &&
                                (versionAtLeast(3, 2) || hasGlExtension("GL_ARB_depth_clamp") ||
                                 hasGlExtension("GL_NV_depth_clamp"));
    glExtensions().nonPowerOfTwoTextures =
        featureEnabled(GlFeature::NonPowerOfTwoTextures) &&
        (versionAtLeast(2, 0) || hasGlExtension("GL_ARB_texture_non_power_of_two"));
}

// Tries each occurrence in turn, and only one bounded by the list's start or a space and by its
// end or a space counts. Given "GL_ARB_multitexture_x GL_ARB_multitexture", the first hit is
// rejected at '_' and the second accepted. An empty name returns false, since strstr would match
// it anywhere.
bool containsWord(const char* list, const char* name) {
    if (list == nullptr || name == nullptr || *name == '\0') return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        bool startsWord = p == list || p[-1] == ' ';
        bool endsWord = p[n] == '\0' || p[n] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool hasGlExtension(const char* name) {
    // Without a current context, glGetString is never reached.
    if (!platform::video().contextCurrent()) return false;
    return containsWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

// Asks the live extension string and version, not the fetched pointers, and ignores the test
// switches. It then falls back to the core table, where the first matching name decides by
// version. For example, "glBindBuffer" is false on "1.4" and true on "1.5".
bool glEntryPointAvailable(const char* name) {
    if (name == nullptr || !platform::video().contextCurrent()) return false;
    bool found = false;
    forEachEntryPoint(glExtensions(), [&](const EntryPoint& entry) {
        // The lambda cannot stop the loop, so every entry is visited, and any match in an offered
        // group sets found.
        if (std::strcmp(entry.name, name) == 0 && groupOffered(entry.feature)) found = true;
    });
    if (found) return true;
    for (const CoreFunction& f : kCoreFunctions) {
        if (std::strcmp(f.name, name) == 0) return versionAtLeast(f.major, f.minor);
    }
    return false;
}
