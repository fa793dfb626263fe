require "test_helper"
require "PelomarixProbe"

# The converters and silent tests, reached through the test extension:
# ArgsProbe.convert(kind, value) gives [ok, target after the conversion]
# (the targets start from a known value: -7, "old", [99] ...), and
# ArgsProbe.check(kind, value) the silent test's answer.
class ArgumentsTest < Minitest::Test
  include PelomarixScript
  P = ArgsProbe
  INF = Float::INFINITY

  def assert_conversions(kind, cases)
    cases.each do |value, expected|
      assert_equal expected, P.convert(kind, value), "#{kind} of #{value.inspect}"
    end
  end

  def assert_checks(kind, cases)
    cases.each do |value, expected|
      assert_equal expected, P.check(kind, value), "check #{kind} of #{value.inspect}"
    end
  end

  def test_wrapped_objects_exact_class_and_data_type
    objects = { "result" => Pelomarix::Result.new, "group" => P.newObject("Group"),
                "resKeyList" => P.newObject("ResKeyList"), "coordSys" => P.newObject("CoordSys") }
    def (objects["result"]).extra; end
    foreign = [nil, 3, "x", :sym, 1.5, [], Object.new, Thread.current, method(:puts)]
    objects.each do |kind, good|
      assert_equal [true, P.address(good)], P.convert(kind, good), kind
      assert P.check(kind, good), kind
      (objects.values - [good] + foreign).each do |bad|
        assert_equal [false, nil], P.convert(kind, bad), "#{kind} of #{bad.class}"
        refute P.check(kind, bad), "check #{kind} of #{bad.class}"
      end
    end
  end

  def test_unregistered_class_matches_nothing
    r = Pelomarix::Result.new
    g = P.newObject("Group")
    [["result", r], ["group", g], ["vecResult", [r]], ["mapStrGroup", { "g" => g }]].each do |kind, value|
      ok, = P.withoutClasses(kind, value)[0]
      refute ok, kind
      refute P.withoutClasses(kind, value)[1], kind
    end
    assert_equal [true, P.address(r)], P.convert("result", r)
  end

  def test_class_test_runs_protected
    r = Pelomarix::Result.new
    def r.instance_of?(_klass) = raise(IOError, "from the script")
    e = assert_raises(IOError) { P.convert("result", r) }
    assert_equal "from the script", e.message
    assert_raises(IOError) { P.check("vecResult", [r]) }
    assert_equal [true, [1.0]], P.convert("vecFloat", [1.0])
  end

  def test_numbers_booleans_and_characters
    assert_conversions("int", [[5, [true, 5]], [-2**31, [true, -2**31]], [2**31 - 1, [true, 2**31 - 1]],
                               [2**31, [false, -7]], [2**40, [false, -7]], [2**70, [false, -7]],
                               [2.5, [false, -7]], [nil, [false, -7]], ["3", [false, -7]]])
    assert_conversions("float", [[2.5, [true, 2.5]], [0.1, [true, [0.1].pack("f").unpack1("f")]],
                                 [INF, [true, INF]], [3, [false, -7.0]], [nil, [false, -7.0]]])
    assert_conversions("double", [[0.1, [true, 0.1]], [3, [false, -7.0]], [Complex(1.0, 0.0), [false, -7.0]]])
    assert_conversions("bool", [[true, [true, true]], [false, [true, false]], [nil, [false, false]],
                                ["true", [false, false]], [1, [false, false]]])
    assert_conversions("char", [[0, [true, 0]], [127, [true, 127]], [101, [true, 101]], [256, [false, 0]],
                                [128, [false, -128]], [255, [false, -1]],
                                [-1, [false, -1]], [3.0, [false, 0]], [2**32 + 5, [false, 5]]])
  end

  def test_complex_numbers
    assert_conversions("complex", [[Complex(1.5, -2.0), [true, Complex(1.5, -2.0)]],
                                   [Complex(1, 2.0), [false, Complex(0.0, 2.0)]],
                                   [3.0, [false, Complex(-7.0, -7.0)]], [[1.0, 2.0], [false, Complex(-7.0, -7.0)]]])
    assert_checks("complex", [[Complex(1.0, 2.0), true], [Complex(1, 2), true], [1.0, false], [nil, false]])
    lines = script_lines('ArgsProbe.convert("complex", Complex(1, 2))', "PelomarixProbe")
    assert_equal ["Error in function probe :", '   "Arg" argument must be a Real object.'] * 2, lines
  end

  def test_texts_and_symbols
    # A text that holds a zero byte would be handed on cut at it: refused,
    # the target as it was.
    assert_conversions("string", [["abc", [true, "abc"]], ["", [true, ""]], [nil, [true, ""]],
                                  ["a\0b", [false, "old"]], ["\0", [false, "old"]], ["ab\0", [false, "old"]],
                                  [:abc, [false, "old"]], [1, [false, "old"]]])
    assert_checks("string", [["a", true], [nil, true], [:a, false], [1, false]])
    assert_conversions("sym", [[:abc, [true, "abc"]], [nil, [true, ""]], [1, [false, "old"]],
                               [:"a\0b", [false, "old"]]])
    lines = script_lines('p ArgsProbe.convert("sym", "abc"); p ArgsProbe.convert("sym", "def")', "PelomarixProbe")
    assert_equal ["Warning from function probe :",
                  '   "Arg" argument should be replaced by the corresponding symbol.',
                  "      (This warning is given only once.)",
                  '[true, "abc"]', '[true, "def"]'], lines
  end

  # Every converter that hands a text on refuses one that holds a zero byte,
  # by the argument's name, whatever the text is to become: a text, a set or
  # list of texts, a Hash key or value, a layer or sub-layer name, a name of
  # a combination. The texts around it are converted as before.
  def test_texts_holding_a_zero_byte
    calls = [["string", '"a\\0b"'], ["sym", ':"a\\0b"'], ["sym", '"a\\0b"'], ["setString", '["a", "b\\0"]'],
             ["vecString", '"\\0"'], ["mapStrStr", '{ "L" => "mm\\0" }'], ["mapStrFloat", '{ "E1\\0" => 1.0 }'],
             ["layers", '[3, "Z0\\0"]'], ["layers", '"Z0\\0"'], ["subLayers", '["Top\\0", 101]'],
             ["combili", '[[1.0, "a", "LC\\0"]]']]
    code = calls.map { |kind, v| "p ArgsProbe.convert(#{kind.inspect}, #{v})" }.join("; ")
    lines = script_lines(code, "PelomarixProbe")
    # The String given for a Symbol warns first, as any String there.
    lines -= ["Warning from function probe :", '   "Arg" argument should be replaced by the corresponding symbol.',
              "      (This warning is given only once.)"]
    refusal = ["Error in function probe :", '   "Arg" argument holds a zero byte.']
    expected = [refusal + ['[false, "old"]'], refusal + ['[false, "old"]'], refusal + ['[false, "old"]'],
                refusal + ['[false, ["a"]]'], refusal + ['[false, [""]]'], refusal + ['[false, {"L"=>""}]'],
                refusal + ['[false, {""=>1.0}]'], refusal + ["[false, [3]]"],
                refusal + ["[false, []]"], refusal + ["[false, [101]]"],
                ["Error in function probe :", '   "LcName" argument holds a zero byte.', "[false, {}]"]]
    assert_equal expected.flatten, lines
  end

  # An argument of several texts that hold a zero byte is refused once: its
  # line is not written again for each of them.
  def test_texts_holding_zero_bytes_refused_once
    calls = [["setString", '["a\0", "b", "c\0"]', '[false, ["b"]]'],
             ["vecString", '["\0", "x", "y\0"]', '[false, ["", "x", ""]]'],
             ["mapStrStr", '{ "L\0" => "mm\0", "T" => "s\0" }', '[false, {""=>"", "T"=>""}]'],
             ["mapStrFloat", '{ "E1\0" => 1.0, "E2\0" => 2.0 }', '[false, {""=>1.0}]'],
             ["layers", '["Z0\0", 3, "Z1\0"]', "[false, [3]]"],
             ["subLayers", '["Top\0", "Bot\0"]', "[false, []]"]]
    code = calls.map { |kind, v, _| "p ArgsProbe.convert(#{kind.inspect}, #{v})" }.join("; ")
    code += '; p ArgsProbe.convert("combili", [[1.0, "a\0", "LC\0"], [2.0, "b\0", "LD\0"]])'
    refusal = ["Error in function probe :", '   "Arg" argument holds a zero byte.']
    expected = calls.map { |_, _, outcome| refusal + [outcome] }
    expected << ["Error in function probe :", '   "XdbName" argument holds a zero byte.',
                 "Error in function probe :", '   "LcName" argument holds a zero byte.', "[false, {}]"]
    assert_equal expected.flatten, script_lines(code, "PelomarixProbe")
  end

  def test_algebra_values
    old3 = [-7.0] * 3
    assert_conversions("vector3", [[[1.0, 2.0, 3.0], [true, [1.0, 2.0, 3.0]]], [[1, 2, 3], [false, old3]],
                                   [[1.0, 2.0], [false, old3]], [nil, [false, old3]],
                                   [[1.0, "a", 3.0], [false, [1.0, -7.0, 3.0]]], [[INF, 0.0, 0.0], [true, [INF, 0.0, 0.0]]]])
    rows = [[1.0, 2.0, 3.0], [4.0, 5.0, 6.0], [7.0, 8.0, 9.0]]
    assert_conversions("matrix3", [[rows, [true, rows]],
                                   [[rows[0], [1.0, 2.0], rows[2]], [false, [rows[0], old3, rows[2]]]],
                                   [[1.0, 2.0, 3.0], [false, [old3] * 3]], [rows[0, 2], [false, [old3] * 3]]])
    assert_conversions("vectorN", [[[0.5], [true, [0.5]]], [[], [false, []]], [nil, [false, []]]])
    ok, v = P.convert("vectorN", [1.0, 2, 3.0])
    assert_equal [false, 3, 1.0, 3.0], [ok, v.size, v[0], v[2]]
    assert_checks("vector3", [[[1.0, 2.0, 3.0], true], [rows, false], [[1.0, 2, 3.0], false]])
    assert_checks("matrix3", [[rows, true], [rows[0, 2], false], [rows[0], false]])
    lines = script_lines('ArgsProbe.convert("matrix3", [[1.0, 2.0, 3.0], [1.0, 2.0], 5])', "PelomarixProbe")
    assert_equal ['   "Arg" argument must be an Array of 3 real objects.',
                  '   "Arg" argument must be an Array of 3x3 real objects.'] * 2, lines.reject { |l| l.start_with?("Error in") }
  end

  def test_sets
    assert_conversions("setInt", [[5, [true, [5]]], [nil, [true, []]], [[], [true, []]], [[3, 1, 3, 2], [true, [1, 2, 3]]],
                                  [[1, "a", 2.5, 3], [false, [1, 3]]], [[[1, 2]], [false, []]], ["12", [false, []]],
                                  [2**40, [false, []]], [[2**40, 4], [false, [4]]]])
    assert_conversions("setString", [["abc", [true, ["abc"]]], [nil, [true, []]], [%w[b a b], [true, %w[a b]]],
                                     [:a, [false, []]], [["a", :b, "a\0z"], [false, ["a"]]],
                                     ["a\0z", [false, []]], [["b", "a\0z"], [false, ["b"]]]])
    assert_checks("setInt", [[5, true], [nil, true], [[], true], [[1, 2], true], [[1, 2**40], false], ["1", false]])
    assert_checks("setString", [["a", true], [nil, true], [["a", nil], true], [[:a], false], [1, false]])
  end

  def test_layer_and_sub_layer_lists
    assert_conversions("layers", [[3, [true, [3]]], ["Z0", [true, [-100]]], [nil, [true, []]], [[], [true, []]],
                                  [["Point A", 5, "Z0", 5], [true, [-201, -100, 5]]], ["layer 7", [true, [7]]],
                                  ["NONE", [true, [-999]]], [[1, 2.5, "Z1", nil], [false, [-101, 1]]],
                                  [2.5, [false, []]], [:Z0, [false, []]], [[2**40], [false, []]],
                                  ["z0", [false, []]], [["Z0 ", "Layer 7", "12", "Z1"], [false, [-101]]]])
    assert_conversions("subLayers", [["Top", [true, [103]]], [["Bottom", "Mid", 101], [true, [101, 102]]],
                                     [50, [true, [50]]], ["NONE", [true, [0]]], [nil, [true, []]],
                                     [300, [false, []]], [200, [false, []]], [[-1, 101], [false, [101]]],
                                     [2.5, [false, []]]])
    ["layer 0", "layer x"].each do |name|
      e = assert_raises(Exception) { P.convert("layers", name) }
      assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", e.message
    end
    assert_raises(Exception) { P.convert("subLayers", "top") }
    lines = script_lines('ArgsProbe.convert("layers", [1, 2.5, "z0"]); ArgsProbe.convert("layers", 2.5); ' \
                         'ArgsProbe.convert("subLayers", :x); ArgsProbe.convert("layers", "Z9")', "PelomarixProbe")
    assert_equal ['   "Arg" argument must be an Array of integer or String objects.'] * 2 +
                 ['   "z0" is no layer name.',
                  '   "Arg" argument must be an Array of integer and String objects.',
                  '   "Arg" argument must be an Array of string objects.',
                  '   "Arg" argument must be an Array of integer and String objects.',
                  '   "Z9" is no layer name.'],
                 lines.reject { |l| l.start_with?("Error in") }
    # A name refused by the look-up itself, and a sub-layer name: the
    # library's refusal, and the line that names the text.
    [['ArgsProbe.convert("layers", ["Z0", "layer 0"])', ["   invalid layer ID", '   "layer 0" is no layer name.']],
     ['ArgsProbe.convert("subLayers", [101, "top"])', ["   invalid subLayer name", '   "top" is no sub-layer name.']]]
      .each do |call, texts|
      lines = script_lines("begin; #{call}; rescue Exception; end", "PelomarixProbe")
      texts.each { |t| assert_includes lines, t, call }
      assert_operator lines.index(texts[0]), :<, lines.index(texts[1]), call
    end
  end

  def test_hashes
    g = P.newObject("Group")
    assert_conversions("mapIntInt", [[{}, [true, {}]], [{ 1 => 2, 3 => 4 }, [true, { 1 => 2, 3 => 4 }]],
                                     [{ 1 => 2.5 }, [false, { 1 => -1 }]], [nil, [false, {}]], [[[1, 2]], [false, {}]],
                                     [{ 2**40 => 1 }, [false, { -1 => 1 }]]])
    assert_conversions("mapStrStr", [[{ "a" => "x" }, [true, { "a" => "x" }]], [{ a: "x" }, [false, { "" => "x" }]],
                                     [{ "a\0b" => "1", "a" => "2" }, [false, { "" => "1", "a" => "2" }]],
                                     [{ "L" => "mm\0" }, [false, { "L" => "" }]]])
    assert_conversions("mapStrFloat", [[{ "E1" => 1.5 }, [true, { "E1" => 1.5 }]], [{ "E1" => 1 }, [false, { "E1" => 0.0 }]],
                                       [{ 1 => :x }, [false, { "" => 0.0 }]]])
    assert_conversions("mapStrGroup", [[{ "g" => g }, [true, { "g" => P.address(g) }]],
                                       [{ "g" => Pelomarix::Result.new }, [false, { "g" => nil }]],
                                       [{ "g\0" => g }, [false, { "" => P.address(g) }]],
                                       [{ "g" => nil, "h" => 3 }, [false, { "g" => nil, "h" => nil }]]])
    assert_checks("mapStrGroup", [[{}, true], [{ "a" => g }, true], [{ "a" => g, 1 => g }, false], [[g], false],
                                  [nil, false], [{ "a" => Object.new }, false]])
    lines = script_lines('ArgsProbe.convert("mapIntInt", {1.5 => nil})', "PelomarixProbe")
    assert_equal ['   "Arg" argument must be a Hash(int,int) object.'] * 2, lines.reject { |l| l.start_with?("Error in") }
  end

  def test_combination_lists
    assert_conversions("combili", [[[[1.0, "a", "c"], [0.5, "b", "c"]], [true, { %w[a c] => 1.0, %w[b c] => 0.5 }]],
                                   [[], [true, {}]], [[[1.0, "a", "c"], [2.0, "a", "c"]], [true, { %w[a c] => 3.0 }]],
                                   [[[1.0, nil, "c"]], [true, { ["", "c"] => 1.0 }]],
                                   [[[1, "a", "c"]], [false, {}]], [[[1.0, "a"]], [false, {}]], [[1.0, "a", "c"], [false, {}]],
                                   ["a", [false, {}]], [[[1.0, "a"], [2.0, "b", "c"]], [false, {}]]])
    lines = script_lines('ArgsProbe.convert("combili", [[1, "a", :c], [1.0, "a"]])', "PelomarixProbe")
    assert_equal ["Error in function probe :", '   "Factor" argument must be a Real object.',
                  "Error in function probe :", '   "LcName" argument must be a String object.'], lines
  end

  def test_arrays
    r = Pelomarix::Result.new
    g = P.newObject("Group")
    ra = P.address(r)
    assert_conversions("vecInt", [[[], [true, []]], [7, [true, [7]]], [[1, 2.5, "x", 3], [false, [1, 3]]],
                                  [nil, [false, []]], [[2**40, [1, 2]], [false, []]]])
    assert_conversions("vecFloat", [[[], [true, []]], [2.5, [true, [2.5]]], [[1, 2.5, 2**40], [true, [1.0, 2.5, 2.0**40]]],
                                    [3, [false, []]], [nil, [false, []]]])
    assert_conversions("vecDouble", [[[1, 2.5], [false, [2.5]]], [2.5, [true, [2.5]]]])
    assert_conversions("vecBool", [[true, [true, [true]]], [[true, nil, false], [false, [true, false]]], [[], [true, []]]])
    assert_conversions("vecString", [["abc", [true, ["abc"]]], [[nil, "a", "b\0c"], [false, ["", "a", ""]]],
                                     [nil, [false, []]], [[:a, "b"], [false, ["b"]]], [:a, [false, []]]])
    assert_conversions("vecComplex", [[Complex(1.0, 2.0), [true, [Complex(1.0, 2.0)]]],
                                      [[Complex(1.0, 0.5), 3.0], [false, [Complex(1.0, 0.5)]]],
                                      [[Complex(1, 0.5)], [false, [Complex(0.0, 0.5)]]], [nil, [false, []]]])
    assert_conversions("vecResult", [[r, [true, [ra]]], [[r, g, r], [false, [ra, ra]]], [g, [false, []]], [5, [false, []]],
                                     [[], [true, []]]])
    assert_conversions("vecGroup", [[[g], [true, [P.address(g)]]], [[r], [false, []]]])
    [[1.0, nil], [[1, 2]], ["1.5"]].each do |bad|
      assert_raises(TypeError, bad.inspect) { P.convert("vecFloat", bad) }
    end
    lines = script_lines('r = Pelomarix::Result.new; ArgsProbe.convert("vecResult", [r, 1]); ' \
                         'ArgsProbe.convert("vecResult", 5); ArgsProbe.convert("vecGroup", r)', "PelomarixProbe")
    assert_equal ["   Arg argument must be an Array of Result objects.",
                  '   "Arg" argument must be an Array of Result objects.',
                  "   Arg argument must be an Array of Group objects."], lines.reject { |l| l.start_with?("Error in") }
  end

  def test_silent_tests_of_arrays_and_scalars
    r = Pelomarix::Result.new
    g = P.newObject("Group")
    c = Complex(1.0, 2.0)
    { "vecFloat" => [[[], true], [nil, true], [2.5, true], [[2.0, 3], false], [["a", 1], false]],
      "vecDouble" => [[[2.0, 3.0], true], [[2.0, 3], false]],
      "vecInt" => [[7, true], [[1, 2], true], [[1, 2**40], false], [2.0, false]],
      "vecResult" => [[nil, true], [r, true], [[r, r], true], [[r, g], false]],
      "vecGroup" => [[[g], true], [r, false]],
      "vecComplex" => [[[c, c], true], [c, true], [[c, 1.0], false], [nil, true]],
      "vecString" => [[nil, true], ["a", true], [[], true], [["a", nil], true], [[:a], false], [[["a"]], false]],
      "float" => [[3, false], [3.0, true]], "double" => [[3, false], [3.0, true]],
      "int" => [[3, true], [3.0, false], [2**40, false]],
      "bool" => [[nil, false], [false, true], ["true", false]],
      "nil" => [[nil, true], [false, false]] }.each do |kind, cases|
      assert_checks(kind, cases)
    end
  end

  def test_library_values_to_ruby
    assert_equal [-5, 3, 2147483647], P.back("setInt")
    assert_equal %w[B a b], P.back("setString")
    assert_equal "ab", P.back("nulText")
    assert_equal [], P.back("emptyVector")
    assert_equal [], P.back("emptyVectorN")
    assert_equal [0.5, [0.1].pack("f").unpack1("f")], P.back("vectorN")
    assert_equal [[1.0, 2.0], [3.0, 4.0]], P.back("matrixN")
    assert_equal Complex(1.5, -2.0), P.back("complex")
    assert_equal ["a", "b"], P.back("mapStrFloat").keys
    assert_equal [["", "", "", -1, -1, -1.0, -1.0]], P.back("lcInfo")
  end

  def test_maps_of_results_are_handed_over_once
    h = P.back("results")
    assert_equal %w[a b], h.keys
    assert_equal Pelomarix::Result, h["a"].class
    assert_equal "first", h["a"].Name
    first, second = P.back("resultsTwice")
    assert_equal 2, first.size
    assert_equal({}, second)
    assert_equal Pelomarix::Group, P.back("groups")["g"].class
    h = first = nil
    GC.start
    assert_equal 0, Pelomarix::Result.new.Size
  end
end
