#!/usr/bin/python3
"""Makes an HTML page of one of the program's Markdown documents (the user's
guide, the command reference) with the Debian package python3-markdown, for
the browser that Help opens it in.

Usage: markdown_html.py DOCUMENT.md PAGE.html

- Tables, fenced code and the headings' anchors as the Markdown sites make
  them ("## Batch scripts" is #batch-scripts), so that the document's own
  links work; a fence's words after the language ("```zcl runnable
  docs/examples/x.txt", which the docs test reads) are left out of the page;
  a block marked runnable gets the word "runnable:" above it.
- A link to another document of the folder (guide.md#section) leads to its
  page (guide.html#section).
- The pictures keep their relative paths: the page is written beside the
  document's images folder. A picture the document names that does not exist
  beside the document fails the conversion, naming it.
- The page is written whole or not at all (a temporary file renamed over it).
"""
import os
import re
import sys
import tempfile

try:
    import markdown
    from markdown.extensions import Extension
    from markdown.treeprocessors import Treeprocessor
except ImportError:
    sys.stderr.write("markdown_html.py: the Python module markdown is missing: install the Debian package "
                     "python3-markdown (scripts/install-deps.sh)\n")
    sys.exit(2)

FENCE = re.compile(r"^(\s*(?:`{3,}|~{3,}))\s*([\w#.+-]+)\s+\S.*$")
DOCUMENT_LINK = re.compile(r"^([^:/?#][^:?#]*)\.md(#.*)?$")

STYLE = """body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
code { font-family: monospace; }
img { max-width: 100%; }"""


class PageLinks(Treeprocessor):
    """Points the links to other documents at their pages and collects the
    pictures' sources."""

    def __init__(self, md, pictures):
        super().__init__(md)
        self.pictures = pictures

    def run(self, root):
        for element in root.iter("a"):
            match = DOCUMENT_LINK.match(element.get("href", ""))
            if match:
                element.set("href", match.group(1) + ".html" + (match.group(2) or ""))
        for element in root.iter("img"):
            self.pictures.append(element.get("src", ""))


class PageLinksExtension(Extension):
    def __init__(self, pictures):
        super().__init__()
        self.pictures = pictures

    def extendMarkdown(self, md):
        md.treeprocessors.register(PageLinks(md, self.pictures), "zorva3d_page_links", 5)


def page(text, pictures):
    """The HTML page of the Markdown text; pictures gets the sources it names."""
    lines = []
    for line in text.splitlines():
        match = FENCE.match(line)
        if match and line[match.end(2):].split()[:1] == ["runnable"]:
            # The guide tells its reader which blocks the tests run as printed:
            # the page shows the mark the fence carries.
            indent = match.group(1)[:len(match.group(1)) - len(match.group(1).lstrip())]
            lines += ["", indent + "*runnable:*", ""]
        lines.append(FENCE.sub(r"\1\2", line))
    body = markdown.markdown("\n".join(lines) + "\n",
                             extensions=["tables", "fenced_code", "toc", PageLinksExtension(pictures)])
    title = "ZORVA3D"
    for line in lines:
        if line.startswith("# "):
            title = line[2:].strip()
            break
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>\n%s\n</style>\n</head>\n<body>\n%s\n</body>\n</html>\n"
            % (escape(title), STYLE, body))


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def main(args):
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    source, target = args
    try:
        with open(source, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as error:
        sys.stderr.write("markdown_html.py: cannot read %s: %s\n" % (source, error))
        return 1
    pictures = []
    html = page(text, pictures)
    folder = os.path.dirname(os.path.abspath(source))
    missing = [p for p in pictures
               if not re.match(r"^[a-z]+:", p) and not os.path.isfile(os.path.join(folder, p))]
    if missing:
        sys.stderr.write("markdown_html.py: %s names pictures that are not there: %s\n"
                         % (source, ", ".join(missing)))
        return 1
    directory = os.path.dirname(os.path.abspath(target))
    os.makedirs(directory, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".page_", suffix=".html", dir=directory)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(html)
        os.chmod(temporary, 0o644)
        os.replace(temporary, target)
    except OSError as error:
        os.unlink(temporary)
        sys.stderr.write("markdown_html.py: cannot write %s: %s\n" % (target, error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
