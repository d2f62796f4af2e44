# Test stand-in of the output database module of the solver's Python: one
# static step of three frames with displacements and a uniform temperature,
# or, when the database file exists, the frames it holds as a Python
# expression over the classes below.
import os

NODAL = 'NODAL'
ELEMENT_NODAL = 'ELEMENT_NODAL'
INTEGRATION_POINT = 'INTEGRATION_POINT'
MODAL = 'MODAL'
FREQUENCY = 'FREQUENCY'
TIME = 'TIME'


class Value(object):
    def __init__(self, nodeLabel=None, data=None, elementLabel=None):
        self.nodeLabel = nodeLabel
        self.data = data
        self.elementLabel = elementLabel


class Field(object):
    def __init__(self, values):
        self.values = values

    def getSubset(self, region=None, position=None):
        return self


class Frame(object):
    def __init__(self, value, description, fields):
        self.frameValue = value
        self.description = description
        self.fieldOutputs = fields


class Step(object):
    def __init__(self, number, frames):
        self.number = number
        self.procedure = '*STATIC'
        self.domain = TIME
        self.frames = frames


class Instance(object):
    def __init__(self):
        self.nodeSets = {}
        self.elementSets = {}
        self.elements = []


class Assembly(object):
    def __init__(self):
        self.instances = {'PART-1-1': Instance()}


class Odb(object):
    def __init__(self, steps):
        self.steps = steps
        self.rootAssembly = Assembly()


def openOdb(path, readOnly=True):
    if os.path.exists(path):
        with open(path) as text:
            return Odb({'Step-1': Step(1, eval(text.read()))})
    frames = []
    for i in range(3):
        displacement = Field([Value(1, (0.0, 0.5 * i, 0.0)), Value(2, (0.25 * i, 0.0, 1.0))])
        temperature = Field([Value(1, 20.0), Value(2, 20.0)])
        frames.append(Frame(0.5 * i, 'Increment %d: Step Time = %g' % (i, 0.5 * i),
                            {'U': displacement, 'NT11': temperature}))
    return Odb({'Step-1': Step(1, frames)})
