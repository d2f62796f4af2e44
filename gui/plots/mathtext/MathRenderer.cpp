#include "gui/plots/mathtext/MathRenderer.h"

#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathTables.h"

using ZTools::String;

MathRenderer::MathRenderer()
{
    for (int i = 0; i < operatorNameCount; ++i) {
        const char* word = operatorNames[i] + 1;
        macros.Set(String(operatorNames[i]), String("{\\rm ") + word + "}");
    }
    parser = std::make_unique<MathParser>(this);
    font = std::make_unique<MathFont>();
}

MathRenderer::~MathRenderer() = default;

void MathRenderer::DefineMacro(const String& key, const String& text)
{
    macros.Set(String("\\") + key, text);
}

const String* MathRenderer::FindMacro(const String& name) const { return macros.Find(name); }

void MathRenderer::LoadCjkFont(const String& path) { font->LoadCjkFont(path); }
