require "test_helper"
require "Pelomarix"

# Every operation that takes the id of a system, run on a Samcef model with a
# frame of every kind the deck reader makes, against the frames worked out
# here from the deck's own definitions: the origin, the axes (the third along
# V3, the second across V3 and V1, as the solver builds them), the local base
# of the frame's kind at each point, and the renumbering of RENUM.
class SamcefFramesTest < Minitest::Test
  include Pelomarix
  DECK = File.join(__dir__, "data", "samcef_frames.dat")
  TOL = 2e-5

  module V
    module_function

    def add(a, b) = a.zip(b).map { |x, y| x + y }
    def sub(a, b) = a.zip(b).map { |x, y| x - y }
    def mul(a, f) = a.map { |x| x * f }
    def dot(a, b) = a.zip(b).sum { |x, y| x * y }
    def cross(a, b) = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    def unit(a) = mul(a, 1.0 / Math.sqrt(dot(a, a)))
    def comb(c, base) = base.each_with_index.map { |b, k| mul(b, c[k]) }.reduce { |x, y| add(x, y) }
  end

  # Frame => [kind, origin, V1, V3, reference frame, RENUM entries] as the
  # deck gives them (the matrix form: its rows are V1, V2, V3).
  DEFS = {
    3 => [:rect, [0.0, 0.0, 1.0], [1.0, 1.0, 0.0], [0.0, 0.0, 2.0], 0, nil],
    4 => [:cyl, [1.0, 2.0, 3.0], [1.0, 0.0, 1.0], [-1.0, 0.0, 1.0], 0, nil],
    5 => [:sph, [0.5, 0.3, 0.2], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0], 0, nil],
    6 => [:rect, [1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0], 0, nil],
    7 => [:rect, [1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0], 3, nil],
    8 => [:rect, [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0], 0, [2, 3, 1]],
    9 => [:cyl, [0.2, 0.1, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0], 3, nil],
    10 => [:sph, [-1.0, 1.0, 1.0], [1.0, 0.0, 0.0], [0.0, 1.0, 1.0], 0, nil]
  }.freeze

  # [kind, origin, [a1, a2, a3], renum] in basic.
  def self.frame(id)
    kind, o, v1, v3, ref, renum = DEFS[id]
    if ref != 0
      _, ro, raxes, = frame(ref)
      o = V.add(ro, V.comb(o, raxes))
      v1 = V.comb(v1, raxes)
      v3 = V.comb(v3, raxes)
    end
    a3 = V.unit(v3)
    a2 = V.unit(V.cross(a3, v1))
    [kind, o, [V.cross(a2, a3), a2, a3], renum]
  end

  # The coordinates of a basic point in the frame, and the frame's local base
  # there (in basic components).
  def self.local(id, p)
    kind, o, (a1, a2, a3), renum = frame(id)
    d = V.sub(p, o)
    x, y, z = V.dot(d, a1), V.dot(d, a2), V.dot(d, a3)
    deg = 180.0 / Math::PI
    case kind
    when :rect
      coords, base = [x, y, z], [a1, a2, a3]
    when :cyl
      t = Math.atan2(y, x)
      coords = [Math.hypot(x, y), t * deg, z]
      base = [V.comb([Math.cos(t), Math.sin(t), 0], [a1, a2, a3]),
              V.comb([-Math.sin(t), Math.cos(t), 0], [a1, a2, a3]), a3]
    else
      r = Math.sqrt(x * x + y * y + z * z)
      t, f = Math.acos(z / r), Math.atan2(y, x)
      coords = [r, t * deg, f * deg]
      st, ct, sf, cf = Math.sin(t), Math.cos(t), Math.sin(f), Math.cos(f)
      base = [V.comb([st * cf, st * sf, ct], [a1, a2, a3]),
              V.comb([ct * cf, ct * sf, -st], [a1, a2, a3]),
              V.comb([-sf, cf, 0], [a1, a2, a3])]
    end
    if renum
      turned = []
      renum.each_with_index { |j, k| turned[j.abs - 1] = V.mul(base[k], j <=> 0) }
      base = turned
    end
    [coords, base]
  end

  def setup
    @db = SamcefDb.new
    @db.readSamcefDat(DECK)
    @frames = []
    @db.each_coordSysId { |id| @frames << id }
  end

  def node(id) = @db.getNodeCoords(id, 0)

  # The basic position of an entry: its node, or the mean of its element's
  # nodes.
  def position(elem, node)
    return node(node) if node.is_a?(Integer)
    nodes = []
    @db.each_nodeOfElement(elem) { |n| nodes << node(n) }
    V.mul(nodes.reduce { |a, b| V.add(a, b) }, 1.0 / nodes.size)
  end

  def assert_vec(want, got, what)
    want.zip(got).each { |w, g| assert_in_delta w, g, TOL, what }
  end

  # A vector result in basic turned to frame id: its components along the
  # frame's local base at each entry's position. (Where the local base of a
  # cylindrical or spherical frame is taken for an element centre is the
  # matter of the centres' own tests: those entries are left out here.)
  def assert_turned(basic, turned, id, what)
    assert_equal basic.Size, turned.Size, what
    basic.getData.zip(turned.getData).each do |b, t|
      assert_equal b[0, 4], t[0, 4], what
      assert_equal id, t[4], "#{what} #{t[0, 2]}"
      next if b[1] == "NONE" && DEFS[id][0] != :rect
      _, base = self.class.local(id, position(b[0], b[1]))
      assert_vec base.map { |e| V.dot(e, b[5, 3]) }, t[5, 3], "#{what} #{t[0, 2]}"
    end
  end

  def test_the_deck_holds_a_frame_of_every_kind
    assert_equal DEFS.keys, @frames
    @frames.each do |id|
      _, o, axes = self.class.frame(id)
      cs = @db.getCoordSysCopy(id)
      # Rectangular frames only: the local coordinates of a point one unit
      # along each axis.
      next unless DEFS[id][0] == :rect && DEFS[id][5].nil?
      axes.each_with_index do |a, k|
        unit = [0.0, 0.0, 0.0]
        unit[k] = 1.0
        assert_vec V.add(o, a), cs.changeCoordsA20(unit), "frame #{id} axis #{k + 1}"
      end
    end
  end

  def test_element_axes_in_every_frame
    @db.generateElemAxesResults("B", "S", 0)
    names = ["Axis 1", "Axis 2", "Axis 3", "Normals", "Axis"]
    basic = names.to_h { |n| [n, @db.getResultCopy("B", "S", n)] }
    assert_operator basic["Axis"].Size, :>, 0
    assert_operator basic["Normals"].Size, :>, 0
    @frames.each do |id|
      @db.generateElemAxesResults("F", "S", id)
      names.each { |n| assert_turned basic[n], @db.getResultCopy("F", "S", n), id, "#{n} in frame #{id}" }
      coords = @db.getResultCopy("F", "S", "Coordinates").getData
      refute_empty coords
      coords.each do |e, n, _, _, cs, *xyz|
        assert_equal id, cs
        want, = self.class.local(id, position(e, n))
        assert_vec want, xyz, "Coordinates of #{[e, n]} in frame #{id}"
      end
    end
  end

  def test_results_and_positions_turned_to_every_frame
    @db.generateElemAxesResults("B", "S", 0)
    axis = @db.getResultCopy("B", "S", "Axis 1")
    @db.generateCoordResults("C", "S", "Coordinates")
    positions = @db.getResultCopy("C", "S", "Coordinates")
    @frames.each do |id|
      turned = axis.clone
      turned.modifyRefCoordSys(@db, id)
      assert_turned axis, turned, id, "modifyRefCoordSys to frame #{id}"
      back = turned.clone
      back.modifyRefCoordSys(@db, 0)
      axis.getData.zip(back.getData).each { |a, b| assert_vec a[5, 3], b[5, 3], "back from frame #{id}" }
      moved = positions.clone
      moved.modifyPositionRefCoordSys(@db, id)
      moved.getData.each do |e, n, _, _, cs, *xyz|
        assert_equal id, cs
        assert_vec self.class.local(id, position(e, n))[0], xyz, "modifyPositionRefCoordSys #{[e, n]} to #{id}"
      end
      [1, 3, 5].each do |n|
        assert_vec self.class.local(id, node(n))[0], @db.getNodeCoords(n, id), "getNodeCoords #{n} in #{id}"
      end
    end
  end

  def test_resultant_about_a_point_of_every_frame
    forces = Result.new
    forces.TensorOrder = 1
    forces.Format = 1
    loads = { 1 => [1.0, 2.0, 3.0], 3 => [-2.0, 0.5, 1.0], 5 => [0.0, -1.0, 4.0] }
    loads.each { |n, f| forces.insert(["NONE", n], [0] + f) }
    moments = Result.new
    moments.TensorOrder = 1
    moments.Format = 1
    loads.each_key { |n| moments.insert(["NONE", n], [0, 0.5, 0.0, -1.0]) }
    @frames.each do |id|
      point = DEFS[id][0] == :rect ? [0.5, -1.0, 2.0] : [1.5, 30.0, 0.5]
      p0 = @db.getCoordSysCopy(id).changeCoordsA20(point)
      f0 = loads.values.reduce { |a, b| V.add(a, b) }
      m0 = loads.map { |n, f| V.add(V.cross(V.sub(node(n), p0), f), [0.5, 0.0, -1.0]) }.reduce { |a, b| V.add(a, b) }
      _, base = self.class.local(id, p0)
      force, moment = Result.calcResultingFM(@db, forces, moments, id, point)
      assert_vec base.map { |e| V.dot(e, f0) }, force, "force in frame #{id}"
      assert_vec base.map { |e| V.dot(e, m0) }, moment.map { |x| x }, "moment in frame #{id}"
    end
  end

  def test_coordinate_systems_defined_in_every_frame
    @frames.each do |id|
      # A copy of the frame converts as the frame and resolves again.
      copy = @db.getCoordSysCopy(id)
      p = [0.3, 40.0, 70.0]
      want = copy.changeCoordsA20(p)
      copy.updateDefWrt0(@db)
      assert_vec want, copy.changeCoordsA20(p), "copy of frame #{id}"
      # A rectangular system whose reference is the frame: its origin is
      # the point of the frame's coordinates given, its axes the frame's
      # local base there.
      origin = DEFS[id][0] == :rect ? [1.0, 2.0, 0.5] : [1.5, 30.0, 60.0]
      cs = CoordSys.new
      cs.initWithOV1V2("CORDR", @db, id, origin, [1.0, 0.0, 0.0], [0.0, 1.0, 0.0])
      o0 = copy.changeCoordsA20(origin)
      _, base = self.class.local(id, o0)
      assert_vec o0, cs.changeCoordsA20([0.0, 0.0, 0.0]), "origin in frame #{id}"
      [0, 1, 2].each do |k|
        unit = [0.0, 0.0, 0.0]
        unit[k] = 1.0
        assert_vec V.add(o0, base[k]), cs.changeCoordsA20(unit), "axis #{k + 1} in frame #{id}"
      end
    end
  end
end
