require "test_helper"
require "model_fixtures"
require "Pelomarix"

class CoordSysTest < Minitest::Test
  include PelomarixScript
  CoordSys = Pelomarix::CoordSys

  def close(a, b)
    a.flatten.zip(b.flatten).each { |x, y| assert_in_delta y, x, 1e-5 }
  end

  def setup
    @dir = Dir.mktmpdir
    @db = Pelomarix::NastranDb.new
    @db.readBdf(ModelFixtures.write_small_deck(@dir))
  end

  def teardown
    FileUtils.remove_entry(@dir)
  end

  def test_basic_system
    cs = CoordSys.new
    assert_equal 0, cs.Id
    assert_equal [1.0, 2.0, 3.0], cs.changeCoordsA20([1.0, 2.0, 3.0])
    assert_equal [1.0, 2.0, 3.0], cs.changeCoords02B([1.0, 2.0, 3.0])
    assert_nil(cs.send(:Id=, 5))
    assert_equal 5, cs.Id
    assert_same cs, cs.send(:initialize)
    assert_equal 0, cs.Id
    assert_match(/\ACoordSys: 0x\h+\z/, cs.to_s)
    assert_equal 20, CoordSys.instance_methods(false).size + CoordSys.private_instance_methods(false).size +
                     CoordSys.singleton_methods(false).size
  end

  def test_definitions_and_conversions
    cs = CoordSys.new
    cs.Id = 5
    cs.initWith3Points("CORDR", @db, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [1.0, 1.0, 0.0])
    assert_equal 5, cs.Id
    close(cs.changeCoordsA20([1.0, 0.0, 0.0]), [1.0, 1.0, 0.0])
    close(cs.changeCompsA20([0.0, 0.0, 0.0], [1.0, 0.0, 0.0]), [0.0, 1.0, 0.0])
    t = cs.changeComps02B([0.0, 0.0, 0.0], [[1.0, 0.0, 0.0], [0.0, 2.0, 0.0], [0.0, 0.0, 3.0]])
    close(t, [[2.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 3.0]])
    other = CoordSys.new
    other.initWithOV1V2("CORDR", @db, 5, [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0])
    assert_equal 0, other.Id
    # other: the basic axes moved to (10, 0, 0), the origin of system 5.
    close(cs.changeCoordsA2B([1.0, 2.0, 3.0], other), [-11.0, 1.0, 3.0])
    close(cs.changeCompsA2B([1.0, 2.0, 3.0], [1.0, 0.0, 0.0], other), [0.0, 1.0, 0.0])
    cyl = CoordSys.new
    cyl.initWithOV3V1("CORDC", @db, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
    close(cyl.changeCoordsA20([2.0, 90.0, 1.0]), [0.0, 2.0, 1.0])
    copy = cyl.clone
    copy.send(:initialize)
    close(cyl.changeCoordsA20([2.0, 90.0, 1.0]), [0.0, 2.0, 1.0])
    cs.updateDefWrt0(@db)
    close(cs.changeCoordsA20([1.0, 0.0, 0.0]), [1.0, 1.0, 0.0])
  end

  # A clone of a system copied out of a model keeps the model's kind of
  # system: it converts as the copy does, and resolves again through its
  # model.
  def test_clones_of_the_systems_of_models
    samcef = Pelomarix::SamcefDb.new
    samcef.readSamcefDat(File.join(__dir__, "data", "samcef_model.dat"))
    [[@db, 5], [samcef, 3]].each do |db, id|
      cs = db.getCoordSysCopy(id)
      copy = cs.clone
      point = [1.0, 2.0, 3.0]
      assert_equal cs.changeCoordsA20(point), copy.changeCoordsA20(point), db.class
      assert_equal cs.changeCompsA20(point, [0.0, 1.0, 0.0]), copy.changeCompsA20(point, [0.0, 1.0, 0.0]), db.class
      copy.updateDefWrt0(db)
      close(copy.changeCoords02B(cs.changeCoordsA20(point)), point)
    end
    other = Pelomarix::NastranDb.new
    other.addCoordSys(@db.getCoordSysCopy(5).clone)
    assert_equal [11.0, 2.0, 3.0], other.getCoordSysCopy(5).changeCoordsA20([1.0, 2.0, 3.0])
  end

  def test_refusals
    out = script_lines(<<~RUBY)
      cs = Pelomarix::CoordSys.new
      [-> { cs.initWithOV1V2("CORD2R", nil, 0, [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]) },
       -> { cs.changeCompsA20([0.0, 0.0, 0.0], [1, 2, 3]) }, -> { cs.changeCoordsA20([1, 2, 3]) },
       -> { cs.Id = 2**31 }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
      p cs.Id
    RUBY
    refute_includes out, "no raise"
    assert_includes out, "in cCoordSys_initWithOV1V2 :"
    assert_includes out, "   expected vector3 or matrix3 object"
    assert_equal "0", out.last
  end

  # Two vectors that give the axes no plane, in each of the six forms, with
  # the basic system and with system 5 as reference: the refusal of the
  # resolution names an axis of its own (v2, or v3 when B falls on A), the
  # line after it the vector at fault. A missing reference system is the
  # cause its own refusal names: no line is added.
  def test_vectors_that_give_no_plane_are_named
    forms = %w[initWithOV1V2 initWithOV2V3 initWithOV3V1 initWithOV2V1 initWithOV3V2 initWithOV1V3]
    cases = forms.flat_map do |form|
      vi, vj = form.scan(/V\d/)
      [[form, 0, [2.0, 0.0, 0.0], [1.0, 0.0, 0.0], "#{vj} is parallel to #{vi}."],
       [form, 5, [0.0, 0.0, 3.0], [0.0, 0.0, -1.0], "#{vj} is parallel to #{vi}."],
       [form, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], "#{vi} is a zero vector."],
       [form, 0, [1.0, 0.0, 0.0], [0.0, 0.0, 0.0], "#{vj} is a zero vector."],
       [form, 77, [1.0, 0.0, 0.0], [1.0, 0.0, 0.0], nil]]
    end
    calls = cases.each_with_index.map do |(form, rid, vi, vj), n|
      "puts 'case #{n}'\n" \
        "begin; cs.#{form}('CORDR', db, #{rid}, [0.0, 0.0, 0.0], #{vi}, #{vj}); puts 'no raise'; rescue Exception; end"
    end
    out = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      db.readBdf(#{ModelFixtures.write_small_deck(@dir).inspect})
      cs = Pelomarix::CoordSys.new
      #{calls.join("\n")}
    RUBY
    cases.each_with_index do |(form, rid, vi, vj, named), n|
      first = out.index("case #{n}")
      last = out.index("case #{n + 1}") || out.size
      part = out[first...last]
      what = "#{form} rid #{rid} #{vi} #{vj}"
      refute_includes part, "no raise", what
      if named
        refused = part.index { |l| l.match?(/\A   invalid vector v[23]\.\z/) }
        refute_nil refused, what
        assert_equal ["   #{named}"], part.drop(refused + 1).grep(/parallel|zero vector/), what
      else
        assert_includes part, "   coordSys not found !", what
        assert_empty part.grep(/parallel|zero vector/), what
      end
    end
  end

  # A definition that fails leaves the system as it was: its conversions give
  # what they gave before, not the new points under the former resolution.
  def test_failed_definitions_leave_the_system
    cs = CoordSys.new
    cs.Id = 5
    cs.initWith3Points("CORDR", @db, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [1.0, 1.0, 0.0])
    before = cs.changeCoordsA20([1.0, 2.0, 3.0])
    [-> { cs.initWith3Points("CORDC", @db, 77, [5.0, 0.0, 0.0], [5.0, 0.0, 1.0], [6.0, 0.0, 0.0]) },
     -> { cs.initWith3Points("CORDR", @db, 0, [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [2.0, 0.0, 0.0]) },
     -> { cs.initWithOV1V2("CORDC", @db, 77, [5.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]) }].each do |f|
      assert_raises(Exception) { f.call }
      assert_equal 5, cs.Id
      assert_equal before, cs.changeCoordsA20([1.0, 2.0, 3.0])
    end
  end

  # Every method of CoordSys that can be refused leaves the receiver as it
  # was: its id, its definition and its resolution, so that it converts as
  # before. Receivers: a system defined in system 5 of a model, copies of a
  # cylindrical system that a model holds in its system 5 and of a Samcef
  # cylindrical frame. The updateDefWrt0 of a
  # database that lacks the reference system, or of another solver than the
  # frame's, used to leave the receiver without a resolution.
  def test_every_refused_call_leaves_the_receiver_as_it_was
    samcef = Pelomarix::SamcefDb.new
    samcef.readSamcefDat(File.join(__dir__, "data", "samcef_frames.dat"))
    empty = Pelomarix::NastranDb.new
    defined = CoordSys.new
    defined.Id = 7
    defined.initWith3Points("CORDR", @db, 5, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [1.0, 1.0, 0.0])
    held = CoordSys.new
    held.Id = 8
    held.initWith3Points("CORDC", @db, 5, [0.0, 0.0, 1.0], [0.0, 0.0, 2.0], [1.0, 0.0, 1.0])
    @db.addCoordSys(held)
    receivers = { "defined in system 5" => defined, "a system of the model" => @db.getCoordSysCopy(8),
                  "a Samcef frame" => samcef.getCoordSysCopy(4) }
    point = [1.5, 30.0, 2.0]
    state = lambda do |cs|
      [cs.Id, cs.changeCoordsA20(point), cs.changeCoords02B(point), cs.changeCompsA20(point, [1.0, 2.0, 3.0]),
       cs.changeComps02B(point, [[1.0, 0.5, 0.0], [0.5, 2.0, 0.0], [0.0, 0.0, 3.0]])]
    end
    refusals = {
      "updateDefWrt0 of a database without the reference" => ->(cs) { cs.updateDefWrt0(empty) },
      "updateDefWrt0 of a database of the other solver" => ->(cs) { cs.updateDefWrt0(cs.equal?(receivers["a Samcef frame"]) ? @db : samcef) },
      "updateDefWrt0 of no database" => ->(cs) { cs.updateDefWrt0(nil) },
      "Id= of a number too large" => ->(cs) { cs.Id = 2**31 },
      "initWith3Points with a reference the database lacks" =>
        ->(cs) { cs.initWith3Points("CORDC", @db, 77, [5.0, 0.0, 0.0], [5.0, 0.0, 1.0], [6.0, 0.0, 0.0]) },
      "initWith3Points with points on one line" =>
        ->(cs) { cs.initWith3Points("CORDR", @db, 5, [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [2.0, 0.0, 0.0]) },
      "initWith3Points with another kind" =>
        ->(cs) { cs.initWith3Points("CORD2R", @db, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0]) },
      "initWithOV1V2 with a reference the database lacks" =>
        ->(cs) { cs.initWithOV1V2("CORDR", samcef, 77, [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]) },
      "initWithOV3V1 with parallel vectors" =>
        ->(cs) { cs.initWithOV3V1("CORDS", samcef, 4, [1.0, 0.0, 0.0], [0.0, 0.0, 1.0], [0.0, 0.0, 2.0]) },
      "initWithOV2V3 with a point that is no point" =>
        ->(cs) { cs.initWithOV2V3("CORDR", @db, 0, [1, 2, 3], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]) },
      "changeCompsA20 of components that are none" => ->(cs) { cs.changeCompsA20(point, [1, 2, 3]) },
      "changeCompsA2B to no system" => ->(cs) { cs.changeCompsA2B(point, [1.0, 0.0, 0.0], nil) },
      "changeCoordsA2B to no system" => ->(cs) { cs.changeCoordsA2B(point, 5) }
    }
    receivers.each do |name, cs|
      refusals.each do |what, call|
        before = state.call(cs)
        quietly { assert_raises(Exception, "#{name}: #{what}") { call.call(cs) } }
        assert_equal before, state.call(cs), "#{name}: #{what}"
      end
      # Resolved again through its own model, it still converts as before.
      before = state.call(cs)
      cs.updateDefWrt0(cs.equal?(receivers["a Samcef frame"]) ? samcef : @db)
      state.call(cs).zip(before).each { |a, b| close(a.is_a?(Array) ? a : [a], b.is_a?(Array) ? b : [b]) }
    end
  end

  def quietly
    out = $stdout.dup
    $stdout.reopen(File::NULL)
    yield
  ensure
    $stdout.reopen(out)
  end
end
